/*
 * Checks how VoiceFlow starts and stops, using a capture device and a process runner that only
 * count their calls. Each press sets the button's state and calls OnRecord, which starts recording
 * when checked and stops when not. A stop hands the recording to the recognizer, which may call
 * curl. The fixture's members are declared in dependency order, because each is built from
 * references to the ones above it and to the base's host.
 */
#include "SpeechTestSupport.h"

#include "config/RecognitionSettings.h"
#include "platform/AudioCapture.h"
#include "platform/ChildProcess.h"
#include "speech/SpeechCapture.h"
#include "speech/SpeechRecognizer.h"
#include "speech/VoiceFlow.h"

#include <gtest/gtest.h>

namespace malvory {
namespace {

class CountingCapture final : public AudioCapture {
public:
    int starts = 0;
    int stops = 0;
    // Accepts any format and buffer and reports success without capturing anything.
    Result<std::monostate> Start(const CaptureFormat&, std::span<std::uint8_t>) override
    {
        ++starts;
        return std::monostate{};
    }
    std::size_t Stop() override
    {
        ++stops;
        return 0;
    }
};

class CountingCurl final : public ChildProcessRunner {
public:
    int calls = 0;
    // Never launches anything, because every run reports the process as not started, so calls
    // counts only how often the recognizer got as far as curl.
    ChildOutcome Run(const std::string&, const std::vector<std::string>&, const std::string&, std::chrono::milliseconds,
                     std::size_t) override
    {
        ++calls;
        return {ChildOutcome::Kind::NotStarted, 2, {}};
    }
};

struct Button final : RecordButtonState {
    bool checked = false;
    bool IsRecordChecked() const override { return checked; }
};

class VoiceFlowTest : public testing::SpeechDirectoryTest {
protected:
    void Press(bool checked)
    {
        button.checked = checked;
        flow.OnRecord(button);
    }

    RecognitionSettings settings;
    CountingCapture device;
    CountingCurl curl;
    SpeechCapture capture{device};
    SpeechRecognizer recognizer{settings, curl, host, [](const std::wstring&) {}};
    VoiceFlow flow{capture, recognizer, host};
    Button button;
};

TEST_F(VoiceFlowTest, FirstPressRecordsAndShowsTheHintSecondStopsAndRecognises)
{
    // A 36-character key, the length the recognizer accepts, so the stop goes on to curl.
    settings.recognitionKey = std::wstring(36, L'k');
    Press(true);
    EXPECT_EQ(device.starts, 1);
    EXPECT_EQ(responses, std::vector<std::wstring>{L"Произнесите команду и нажмите стоп"});
    EXPECT_EQ(curl.calls, 0);
    Press(false);
    EXPECT_EQ(device.stops, 1);
    EXPECT_EQ(curl.calls, 1);
    EXPECT_FALSE(capture.IsRecording());
    // The working recording is removed even though curl never started.
    EXPECT_FALSE(std::filesystem::exists("speech.wav"));
}

TEST_F(VoiceFlowTest, AStartWhileRecordingIsIgnored)
{
    Press(true);
    Press(true);
    EXPECT_EQ(device.starts, 1);
    EXPECT_EQ(responses.size(), 1u);
    EXPECT_TRUE(capture.IsRecording());
}

TEST_F(VoiceFlowTest, AStopWhileIdleDoesNothing)
{
    Press(false);
    EXPECT_EQ(device.stops, 0);
    EXPECT_EQ(curl.calls, 0);
    EXPECT_TRUE(responses.empty());
}

// An entry under the recording's name that cannot be replaced is someone else's: it is never sent.
TEST_F(VoiceFlowTest, ARecordingThatCannotBeMadeAfreshIsNotSent)
{
    settings.recognitionKey = std::wstring(36, L'k');
    // A non-empty directory under the recording's name cannot be replaced by a file.
    std::filesystem::create_directories("speech.wav/planted");
    Press(true);
    Press(false);
    EXPECT_EQ(curl.calls, 0);
    EXPECT_EQ(responses.back(), L"Ошибка при записи команды. Возможно нет связи с микрофоном");
    EXPECT_FALSE(capture.IsRecording());
}

TEST_F(VoiceFlowTest, EveryOutcomeLeavesTheFlowIdleForTheNextRecording)
{
    // The first recording ends with no key configured; a second press must still start a new one.
    Press(true);
    Press(false);
    Press(true);
    EXPECT_EQ(device.starts, 2);
    EXPECT_TRUE(capture.IsRecording());
}

} // namespace
} // namespace malvory
