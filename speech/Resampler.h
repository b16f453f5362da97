#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace malvory {

// What the recognition services of today take: mono 16-bit samples at 16 kHz.
inline constexpr int kRecognitionSampleRate = 16000;

// The number of 16 kHz samples made from `frames` captured frames at 44.1 kHz: frames × 160 / 441, rounded.
std::size_t ResampledLength(std::size_t frames);

// Mono 16-bit samples at 16 kHz from the captured 16-bit little-endian stereo at 44.1 kHz: the two channels
// averaged, then resampled through a low-pass filter, so nothing above 8 kHz folds back into the band.
// A trailing part frame is ignored. Exactly ResampledLength(frames) samples.
std::vector<std::int16_t> ResampleForRecognition(std::span<const std::uint8_t> stereo44k);

} // namespace malvory
