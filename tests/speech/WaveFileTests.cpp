/*
 * Tests for the WAV header encoder and for SpeechCapture, which records through an AudioCapture
 * and writes speech.wav in the fixture's folder. The header test compares EncodeWaveHeader against
 * a hand-written hex layout for three data sizes. The capture tests swap in FakeAudioCapture,
 * which fills the buffer it is given with a known byte pattern. Each test checks the file that a
 * start/stop pair leaves behind: its bytes, its size, what happens to a planted link or directory,
 * and its mode bits.
 */
#include "SpeechTestSupport.h"

#include "platform/AudioCapture.h"
#include "speech/SpeechCapture.h"
#include "speech/WaveFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>

namespace malvory {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

// The header as a hex dump, with the two length fields spelled out per row.
std::string ExpectedHeader(const char* riffLength, const char* dataLength)
{
    // Only the two length fields change between cases; the rest of the layout is fixed for the
    // default WaveFormat.
    std::string hex = std::string("52494646") + riffLength +
                      "57415645"
                      "666d7420"
                      "12000000"
                      "0100"
                      "0200"
                      "44ac0000"
                      "10b10200"
                      "0400"
                      "1000"
                      "1200"
                      "64617461" +
                      dataLength;
    // Each pair of hex digits becomes one byte through std::stoi in base 16, so the hex text must
    // have an even length.
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

struct HeaderCase {
    std::uint32_t dataBytes;
    const char* riffLength;
    const char* dataLength;
};

// The three data sizes are zero, a quarter of the ten-second buffer, and exactly the full buffer.
const HeaderCase kHeaderCases[] = {
    {0, "26000000", "00000000"},
    {441000, "ceba0600", "a8ba0600"},
    {1764000, "c6ea1a00", "a0ea1a00"},
};

TEST(WaveHeader, MatchesTheRiffLayoutByteForByte)
{
    for (const auto& c : kHeaderCases) {
        // SCOPED_TRACE labels any failure inside the loop with the case it came from.
        SCOPED_TRACE(::testing::Message() << "data bytes: " << c.dataBytes);
        const auto header = EncodeWaveHeader(WaveFormat{}, c.dataBytes);
        EXPECT_EQ(std::string(header.begin(), header.end()), ExpectedHeader(c.riffLength, c.dataLength));
    }
}

// A device that records a fixed number of bytes of a known pattern, or fails to open.
class FakeAudioCapture final : public AudioCapture {
public:
    // bytesToRecord, failToOpen and the inspected fields are public, so tests set them before
    // Record and read them after.
    std::size_t bytesToRecord = 0;
    bool failToOpen = false;
    int starts = 0;
    std::size_t bufferSize = 0;
    CaptureFormat format;

    Result<std::monostate> Start(const CaptureFormat& requested, std::span<std::uint8_t> buffer) override
    {
        ++starts;
        format = requested;
        bufferSize = buffer.size();
        if (failToOpen)
            return Error{Error::Code::Failed, L"no device"};
        // A request larger than the buffer is clamped to the buffer's size, as a real device could
        // not write past it.
        m_recorded = std::min(bytesToRecord, buffer.size());
        for (std::size_t i = 0; i < m_recorded; ++i)
            buffer[i] = static_cast<std::uint8_t>(i * 7 + 3);
        return std::monostate{};
    }
    // Returns 0 when Start failed or was never called, since m_recorded then stays at its initial
    // value.
    std::size_t Stop() override { return m_recorded; }

private:
    std::size_t m_recorded = 0;
};

// Builds the same pattern that FakeAudioCapture::Start writes, so expected file contents can be
// compared byte for byte.
std::string PatternBytes(std::size_t count)
{
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>(static_cast<std::uint8_t>(i * 7 + 3));
    return bytes;
}

class SpeechCaptureTest : public testing::SpeechDirectoryTest {
protected:
    FakeAudioCapture device;
    // capture is declared after device so that device is already constructed when capture takes
    // it.
    SpeechCapture capture{device};

    // Also checks that IsRecording changes state on both the start and the stop.
    std::string Record()
    {
        capture.StartCapture();
        EXPECT_TRUE(capture.IsRecording());
        capture.StopCapture();
        EXPECT_FALSE(capture.IsRecording());
        return ReadBytes(Folder() / "speech.wav");
    }
};

TEST_F(SpeechCaptureTest, OpensTheDeviceWithTheWaveFormatAndOneTenSecondBuffer)
{
    Record();
    // 44100 samples/s × 2 channels × 2 bytes × 10 s = 1764000 bytes.
    EXPECT_EQ(device.bufferSize, 1764000u);
    EXPECT_EQ(device.format.channels, 2);
    EXPECT_EQ(device.format.samplesPerSecond, 44100);
    EXPECT_EQ(device.format.bitsPerSample, 16);
}

TEST_F(SpeechCaptureTest, WritesTheHeaderAndTheRecordedSamples)
{
    const std::size_t kCases[] = {0, 441000, 1764000, 5000000};
    for (const std::size_t recorded : kCases) {
        SCOPED_TRACE(::testing::Message() << "recorded: " << recorded);
        device.bytesToRecord = recorded;
        // The 5000000 case exceeds the buffer, so only the first 1764000 bytes are expected in the
        // file.
        const std::size_t kept = std::min<std::size_t>(recorded, 1764000);
        const auto header = EncodeWaveHeader(WaveFormat{}, static_cast<std::uint32_t>(kept));
        EXPECT_EQ(Record(), std::string(header.begin(), header.end()) + PatternBytes(kept));
    }
}

TEST_F(SpeechCaptureTest, ADeviceThatFailsStillRecordsAndYieldsTheHeaderAlone)
{
    device.failToOpen = true;
    device.bytesToRecord = 1000;
    // Because the failing Start records nothing, the file is just the 46-byte header with no data
    // bytes.
    EXPECT_EQ(Record().size(), 46u);
}

TEST_F(SpeechCaptureTest, OverwritesALongerEarlierRecordingFromItsFirstByte)
{
    // This earlier file is 100000 bytes long; a size of 446 proves that its tail was cut off
    // rather than left behind the new data.
    WriteBytes(Folder() / "speech.wav", std::string(100000, 'x'));
    device.bytesToRecord = 400;
    const std::string written = Record();
    EXPECT_EQ(written.size(), 446u);
    EXPECT_EQ(written.substr(0, 4), "RIFF");
}

// A planted link is replaced, never written through: the file it points to keeps its bytes.
TEST_F(SpeechCaptureTest, APlantedLinkIsReplacedNotWrittenThrough)
{
    const auto victim = Folder() / "victim";
    // The link is tried once against an existing file and once as a dangling link; writing through
    // the dangling one would create "missing".
    for (const char* target : {"victim", "missing"}) {
        SCOPED_TRACE(target);
        WriteBytes(victim, "precious");
        std::filesystem::remove(Folder() / "speech.wav");
        std::filesystem::create_symlink(Folder() / target, Folder() / "speech.wav");
        device.bytesToRecord = 400;
        EXPECT_EQ(Record().size(), 446u);
        EXPECT_FALSE(std::filesystem::is_symlink(Folder() / "speech.wav"));
        EXPECT_EQ(ReadBytes(victim), "precious");
        EXPECT_FALSE(std::filesystem::exists(Folder() / "missing"));
    }
}

TEST_F(SpeechCaptureTest, TheRecordingIsReadableByItsOwnerOnly)
{
    // umask(0) keeps the process mask from hiding extra bits, and the old file starts with every
    // permission set, so only the capture code can bring the mode down to 0600.
    const mode_t previous = umask(0);
    WriteBytes(Folder() / "speech.wav", "old");
    std::filesystem::permissions(Folder() / "speech.wav", std::filesystem::perms::all);
    Record();
    umask(previous);
    struct stat info = {};
    ASSERT_EQ(stat((Folder() / "speech.wav").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(SpeechCaptureTest, AnEntryThatCannotBeReplacedFailsTheStop)
{
    // A directory with a child cannot be replaced by a file, so the stop must report failure and
    // leave the directory in place.
    std::filesystem::create_directories(Folder() / "speech.wav" / "planted");
    capture.StartCapture();
    EXPECT_FALSE(capture.StopCapture());
    EXPECT_FALSE(capture.IsRecording());
    EXPECT_TRUE(std::filesystem::exists(Folder() / "speech.wav" / "planted"));
}

TEST_F(SpeechCaptureTest, AStopWithoutARecordingWritesNothing)
{
    capture.StopCapture();
    EXPECT_FALSE(std::filesystem::exists(Folder() / "speech.wav"));
    // The device must not even be started by a stop without a start.
    EXPECT_EQ(device.starts, 0);
}

} // namespace
} // namespace malvory
