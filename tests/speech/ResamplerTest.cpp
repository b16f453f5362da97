/*
 * Tests ResampleForRecognition, which turns raw 16-bit little-endian stereo bytes at 44.1 kHz into
 * 16 kHz mono samples, and ResampledLength, which gives the output count for a frame count. Tone
 * builds the input and Measure reads level and pitch from the middle of the output. The tests
 * check that a 1 kHz tone keeps its pitch and level, and that the two channels are averaged. They
 * also check that 20 kHz is filtered out, and that lengths come out exact.
 */
#include "speech/Resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace malvory {
namespace {

// Captured bytes: 16-bit little-endian stereo at 44.1 kHz, each channel a sine of its own amplitude.
std::vector<std::uint8_t> Tone(double hertz, std::size_t frames, double left, double right)
{
    std::vector<std::uint8_t> bytes;
    // Four bytes per frame: left then right, each low byte first.
    bytes.reserve(frames * 4);
    for (std::size_t i = 0; i < frames; ++i) {
        const double phase = std::sin(2 * std::numbers::pi * hertz * static_cast<double>(i) / 44100.0);
        for (const double amplitude : {left, right}) {
            // Amplitude 1.0 maps to 32767, so 0.5 peaks at about 16384.
            const auto sample = static_cast<std::int16_t>(std::lround(amplitude * 32767.0 * phase));
            bytes.push_back(static_cast<std::uint8_t>(sample));
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(sample) >> 8));
        }
    }
    return bytes;
}

// The middle of the output, away from the filter's run-in and run-out at the ends.
struct Measured {
    double rms;
    double hertz;
};

// Needs more than 2000 samples. RMS is scaled by 32768 over samples 1000 to size - 1000. Pitch
// comes from upward zero crossings. A 1 kHz tone at 16 kHz crosses every 16 samples, so n
// crossings span 16(n - 1) samples, and (n - 1) × 16000 / (16(n - 1)) gives 1000.
Measured Measure(const std::vector<std::int16_t>& samples)
{
    const std::size_t from = 1000;
    const std::size_t to = samples.size() - 1000;
    double sum = 0;
    int crossings = 0;
    std::size_t firstCrossing = 0;
    std::size_t lastCrossing = 0;
    for (std::size_t i = from; i < to; ++i) {
        const double value = samples[i] / 32768.0;
        sum += value * value;
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (crossings++ == 0)
                firstCrossing = i;
            lastCrossing = i;
        }
    }
    const double cycles = crossings - 1;
    const double hertz = crossings > 1 ? cycles * 16000.0 / static_cast<double>(lastCrossing - firstCrossing) : 0;
    return {std::sqrt(sum / static_cast<double>(to - from)), hertz};
}

TEST(Resampler, KeepsAOneKilohertzToneInFrequencyAndLevel)
{
    // Tolerances: frequency within 0.2 %, level within 0.1 dB (1.2 %) of the source's RMS.
    const double expectedRms = 0.5 / std::sqrt(2.0);
    struct Row {
        const char* name;
        double left;
        double right;
        double level;
    };
    const Row rows[] = {
        {"BothChannels", 0.5, 0.5, expectedRms},
        {"LeftOnlyIsHalfAsLoud", 0.5, 0.0, expectedRms / 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto out = ResampleForRecognition(Tone(1000, 44100, row.left, row.right));
        // 44100 frames, one second, must give exactly 16000 samples.
        ASSERT_EQ(out.size(), 16000u);
        const Measured measured = Measure(out);
        EXPECT_NEAR(measured.hertz, 1000.0, 2.0);
        EXPECT_NEAR(measured.rms, row.level, row.level * 0.012);
    }
}

TEST(Resampler, OppositeChannelsCancel)
{
    const auto out = ResampleForRecognition(Tone(1000, 44100, 0.5, -0.5));
    EXPECT_LT(Measure(out).rms, 1e-4);
}

TEST(Resampler, RemovesATwentyKilohertzTone)
{
    // Dropping samples would fold 20 kHz onto 4 kHz at full level; the low-pass must take it below -60 dB.
    const auto out = ResampleForRecognition(Tone(20000, 44100, 0.5, 0.5));
    ASSERT_EQ(out.size(), 16000u);
    // A thousandth of the tone's RMS is -60 dB.
    EXPECT_LT(Measure(out).rms, 0.5 / std::sqrt(2.0) / 1000);
}

TEST(Resampler, LengthIsExact)
{
    struct Row {
        std::size_t bytes;
        std::size_t samples;
    };
    // Two frames give one sample, one frame none. 441 frames give 160, matching 16000 / 44100.
    // Bytes short of a whole frame (3, or 441 × 4 + 3) are ignored. 44099 frames still round up to
    // 16000.
    const Row rows[] = {
        {0, 0},           {4, 0},           {8, 1},          {3, 0},
        {441 * 4, 160},   {441 * 4 + 3, 160}, {44100 * 4, 16000}, {44099 * 4, 16000},
        {441000 * 4, 160000}, {110250 * 4, 40000},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bytes);
        const std::vector<std::uint8_t> bytes(row.bytes, 0x11);
        EXPECT_EQ(ResampledLength(row.bytes / 4), row.samples);
        EXPECT_EQ(ResampleForRecognition(bytes).size(), row.samples);
    }
}

} // namespace
} // namespace malvory
