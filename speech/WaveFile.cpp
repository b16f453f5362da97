/*
 * Serialises the capture's wave format into a little-endian RIFF header and writes header and
 * samples into one fresh owner-only file. ByteWriter fills a fixed-size array front to back;
 * EncodeWaveFormat lays down the format record, EncodeWaveHeader wraps it with the RIFF, WAVE, fmt
 * and data tags and their sizes, and WriteWaveFile joins that header with the samples.
 */
#include "speech/WaveFile.h"

#include "platform/PrivateFile.h"

#include <algorithm>

namespace malvory {

namespace {

// Each put advances position by its width; a caller's puts must total kSize bytes to fill the
// array.
template <std::size_t kSize> struct ByteWriter {
    std::array<std::uint8_t, kSize> bytes{};
    std::size_t position = 0;

    void Put16(std::uint16_t value)
    {
        // Low byte first: 0x1234 is written as 0x34 then 0x12.
        bytes[position++] = static_cast<std::uint8_t>(value);
        bytes[position++] = static_cast<std::uint8_t>(value >> 8);
    }
    void Put32(std::uint32_t value)
    {
        Put16(static_cast<std::uint16_t>(value));
        Put16(static_cast<std::uint16_t>(value >> 16));
    }
    void PutTag(const char (&tag)[5])
    {
        // Only the four letters are copied, not the literal's terminating null.
        std::copy(tag, tag + 4, bytes.begin() + static_cast<std::ptrdiff_t>(position));
        position += 4;
    }
    template <std::size_t kOther> void PutBytes(const std::array<std::uint8_t, kOther>& other)
    {
        std::copy(other.begin(), other.end(), bytes.begin() + static_cast<std::ptrdiff_t>(position));
        position += kOther;
    }
};

} // namespace

std::array<std::uint8_t, kWaveFormatBytes> EncodeWaveFormat(const WaveFormat& format)
{
    ByteWriter<kWaveFormatBytes> writer;
    writer.Put16(format.formatTag);
    writer.Put16(format.channels);
    writer.Put32(format.samplesPerSecond);
    writer.Put32(format.averageBytesPerSecond);
    writer.Put16(format.blockAlign);
    writer.Put16(format.bitsPerSample);
    writer.Put16(format.extensionSize);
    return writer.bytes;
}

std::array<std::uint8_t, kWaveHeaderBytes> EncodeWaveHeader(const WaveFormat& format, std::uint32_t dataBytes)
{
    ByteWriter<kWaveHeaderBytes> writer;
    writer.PutTag("RIFF");
    // The RIFF size counts everything after its own tag and size field: 38 header bytes plus the
    // data, e.g. 1764000 data bytes give 1764038.
    writer.Put32(static_cast<std::uint32_t>(kWaveHeaderBytes - 8) + dataBytes);
    writer.PutTag("WAVE");
    writer.PutTag("fmt ");
    // 18 is the seven fields' widths, 2+2+4+4+2+2+2.
    writer.Put32(kWaveFormatBytes);
    writer.PutBytes(EncodeWaveFormat(format));
    writer.PutTag("data");
    writer.Put32(dataBytes);
    return writer.bytes;
}

Result<std::monostate> WriteWaveFile(const std::string& path, const WaveFormat& format,
                                     std::span<const std::uint8_t> samples)
{
    // A full 10-second capture of 1764000 bytes fits easily in the 32-bit size.
    const auto header = EncodeWaveHeader(format, static_cast<std::uint32_t>(samples.size()));
    return WriteFreshPrivateFile(path, {header, samples});
}

} // namespace malvory
