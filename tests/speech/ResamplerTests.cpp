#include "speech/Resampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <utility>
#include <vector>

namespace malvory {
namespace {

// Captured bytes: 16-bit little-endian stereo at 44.1 kHz, each frame's two samples from `frame(i)`.
template <typename Frame> std::vector<std::uint8_t> Stereo(std::size_t frames, Frame frame)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(frames * 4);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto [left, right] = frame(i);
        for (const std::int16_t sample : {left, right}) {
            bytes.push_back(static_cast<std::uint8_t>(sample));
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(sample) >> 8));
        }
    }
    return bytes;
}

// Each channel a sine of its own amplitude.
std::vector<std::uint8_t> Tone(double hertz, std::size_t frames, double left, double right)
{
    return Stereo(frames, [&](std::size_t i) {
        const double phase = std::sin(2 * std::numbers::pi * hertz * static_cast<double>(i) / 44100.0);
        return std::pair{static_cast<std::int16_t>(std::lround(left * 32767.0 * phase)),
                         static_cast<std::int16_t>(std::lround(right * 32767.0 * phase))};
    });
}

// The middle of the output, away from the filter's run-in and run-out at the ends.
struct Measured {
    double rms;
    double hertz;
};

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

TEST(Resampler, KeepsTonesInTheSpeechBand)
{
    // Tolerances: frequency within 2 Hz, level within 0.1 dB (1.2 %) of the source's RMS.
    const double expectedRms = 0.5 / std::sqrt(2.0);
    struct Row {
        const char* name;
        double hertz;
        double left;
        double right;
        double level;
    };
    const Row rows[] = {
        {"BothChannels", 1000, 0.5, 0.5, expectedRms},
        {"LeftOnlyIsHalfAsLoud", 1000, 0.5, 0.0, expectedRms / 2},
        {"RightOnlyIsHalfAsLoud", 1000, 0.0, 0.5, expectedRms / 2},
        {"LowVoice", 250, 0.5, 0.5, expectedRms},
        {"Formants", 3000, 0.5, 0.5, expectedRms},
        // Sibilants: a low-pass cut too early would take them away.
        {"Sibilants", 7000, 0.5, 0.5, expectedRms},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto out = ResampleForRecognition(Tone(row.hertz, 44100, row.left, row.right));
        ASSERT_EQ(out.size(), 16000u);
        const Measured measured = Measure(out);
        EXPECT_NEAR(measured.hertz, row.hertz, 2.0);
        EXPECT_NEAR(measured.rms, row.level, row.level * 0.012);
        // Sample by sample the same sine at 16 kHz, in phase: a late or jittery output differs by far more
        // than -60 dB.
        const double amplitude = (row.left + row.right) / 2 * 32767.0 / 32768.0;
        double error = 0;
        for (std::size_t i = 1000; i < out.size() - 1000; ++i) {
            const double ideal =
                amplitude * std::sin(2 * std::numbers::pi * row.hertz * static_cast<double>(i) / 16000.0);
            error += std::pow(out[i] / 32768.0 - ideal, 2);
        }
        EXPECT_LT(std::sqrt(error / static_cast<double>(out.size() - 2000)), row.level / 1000);
    }
}

TEST(Resampler, OppositeChannelsCancel)
{
    const auto out = ResampleForRecognition(Tone(1000, 44100, 0.5, -0.5));
    EXPECT_LT(Measure(out).rms, 1e-4);
}

TEST(Resampler, RemovesTonesAboveEightKilohertz)
{
    // Dropping samples would fold each of these back at full level (20 kHz onto 4 kHz, 16 kHz onto a steady
    // offset, 8.2 kHz onto 7.8 kHz); the low-pass must take them below -60 dB.
    const double limit = 0.5 / std::sqrt(2.0) / 1000;
    for (const double hertz : {8200.0, 10000.0, 16000.0, 20000.0, 22000.0}) {
        SCOPED_TRACE(hertz);
        const auto out = ResampleForRecognition(Tone(hertz, 44100, 0.5, 0.5));
        ASSERT_EQ(out.size(), 16000u);
        EXPECT_LT(Measure(out).rms, limit);
    }
}

TEST(Resampler, AClickStaysInPlace)
{
    // A single loud frame comes out at its own time, frame × 160 / 441, rounded: no delay through the filter
    // and no shift from a wrong phase, also at the very first frame. Far from it there is silence.
    struct Row {
        std::size_t frame;
        std::size_t sample;
    };
    const Row rows[] = {{0, 0}, {441, 160}, {12, 4}, {1000, 363}, {4630, 1680}, {44050, 15982}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.frame);
        const auto out = ResampleForRecognition(Stereo(44100, [&](std::size_t i) {
            const std::int16_t value = i == row.frame ? 16384 : 0;
            return std::pair{value, value};
        }));
        ASSERT_EQ(out.size(), 16000u);
        std::size_t loudest = 0;
        for (std::size_t i = 0; i < out.size(); ++i)
            if (std::abs(out[i]) > std::abs(out[loudest]))
                loudest = i;
        EXPECT_EQ(loudest, row.sample);
        EXPECT_GT(out[loudest], 1000);
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (i + 100 < row.sample || i > row.sample + 100) {
                ASSERT_EQ(out[i], 0) << "at " << i;
            }
        }
    }
}

TEST(Resampler, AFullScaleSquareIsClippedNotWrapped)
{
    // The filter overshoots the edges of a full-scale square; those samples must stop at the limits, not wrap
    // to the other sign. At 1 kHz each half-cycle is 8 outputs: the middle five of each keep the sign.
    const auto out = ResampleForRecognition(Stereo(44100, [](std::size_t i) {
        const bool high = std::sin(2 * std::numbers::pi * 1000.0 * static_cast<double>(i) / 44100.0) >= 0;
        const std::int16_t value = high ? 32767 : -32768;
        return std::pair{value, value};
    }));
    ASSERT_EQ(out.size(), 16000u);
    for (std::size_t i = 1000; i < out.size() - 1000; ++i) {
        const std::size_t place = i % 16;
        if (place >= 2 && place <= 6) {
            ASSERT_GT(out[i], 16384) << "at " << i;
        }
        if (place >= 10 && place <= 14) {
            ASSERT_LT(out[i], -16384) << "at " << i;
        }
    }
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 32767);
    EXPECT_EQ(*std::min_element(out.begin(), out.end()), -32768);
}

TEST(Resampler, LengthIsExact)
{
    struct Row {
        std::size_t bytes;
        std::size_t samples;
    };
    const Row rows[] = {
        {0, 0},
        {4, 0},
        {8, 1},
        {3, 0},
        {441 * 4, 160},
        {441 * 4 + 3, 160},
        {44100 * 4, 16000},
        {44099 * 4, 16000},
        {441000 * 4, 160000},
        {110250 * 4, 40000},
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
