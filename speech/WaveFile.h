#pragma once

#include "common/Result.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

namespace malvory {

// The wave format record: CD-quality stereo PCM. It opens the device and, unchanged, forms the format chunk.
struct WaveFormat {
    std::uint16_t formatTag = 1;
    std::uint16_t channels = 2;
    std::uint32_t samplesPerSecond = 44100;
    std::uint32_t averageBytesPerSecond = 176400;
    std::uint16_t blockAlign = 4;
    std::uint16_t bitsPerSample = 16;
    std::uint16_t extensionSize = 18;
};

inline constexpr std::size_t kWaveFormatBytes = 18;
inline constexpr std::size_t kWaveHeaderBytes = 46;

// The 18 bytes of the record, little-endian, in field order.
std::array<std::uint8_t, kWaveFormatBytes> EncodeWaveFormat(const WaveFormat& format);

// The 46-byte RIFF header that precedes `dataBytes` bytes of samples.
std::array<std::uint8_t, kWaveHeaderBytes> EncodeWaveHeader(const WaveFormat& format, std::uint32_t dataBytes);

// Replaces whatever `path` names with a new file of the owner only (a link there is removed, never written
// through) holding the header and the samples; no other chunk, no pad byte.
Result<std::monostate> WriteWaveFile(const std::string& path, const WaveFormat& format,
                                     std::span<const std::uint8_t> samples);

} // namespace malvory
