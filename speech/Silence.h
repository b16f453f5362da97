#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace malvory {

// A recording is silent when no frame of it rises above this level: the root mean square of its samples
// around their own mean, so that a device's constant offset counts as nothing. About -50 dBFS: the noise of a
// microphone in a quiet room lies near -60 dBFS and below, quiet speech near -40 dBFS and above.
inline constexpr double kSilenceLevel = 100.0;
// 20 ms of the captured stereo at 44.1 kHz: short enough that a single short word fills whole frames.
inline constexpr std::size_t kSilenceFrameSamples = 2 * 882;

// Whether no frame of `samples` (interleaved channels alike) rises above kSilenceLevel. A trailing part frame
// counts as a frame; no samples at all are silence.
bool IsSilence(std::span<const std::int16_t> samples, std::size_t frameSamples = kSilenceFrameSamples);

// The same for 16-bit little-endian bytes as the capture writes them; a trailing odd byte is ignored.
bool IsSilentRecording(std::span<const std::uint8_t> bytes);

} // namespace malvory
