#include "speech/Silence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace malvory {
namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979;

// `seconds` of interleaved stereo, each frame made by `sample` of its time in seconds.
template <typename Sample> std::vector<std::int16_t> Stereo(double seconds, Sample sample)
{
    std::vector<std::int16_t> samples;
    const int frames = static_cast<int>(seconds * kRate);
    for (int i = 0; i < frames; ++i) {
        const double value = std::clamp(sample(static_cast<double>(i) / kRate), -32768.0, 32767.0);
        samples.push_back(static_cast<std::int16_t>(value));
        samples.push_back(static_cast<std::int16_t>(value));
    }
    return samples;
}

// Gaussian noise of the given root mean square, the same from run to run.
auto Noise(double rms)
{
    return [rms, random = std::mt19937(7), normal = std::normal_distribution<double>(0, 1)](double) mutable {
        return std::round(rms * normal(random));
    };
}

TEST(IsSilence, TellsRoomNoiseFromEvenQuietSpeech)
{
    struct Row {
        const char* name;
        std::vector<std::int16_t> samples;
        bool silent;
    };
    const Row rows[] = {
        {"Empty", {}, true},
        {"AllZero", Stereo(2, [](double) { return 0.0; }), true},
        // A microphone in a quiet room: -60 dBFS and a little louder.
        {"NoiseAtMinus60dB", Stereo(2, Noise(33)), true},
        {"NoiseAtMinus55dB", Stereo(2, Noise(58)), true},
        // A device's constant offset is no sound.
        {"OffsetWithNoise", Stereo(2, [noise = Noise(30)](double t) mutable { return 2000 + noise(t); }), true},
        // A lone click in silence is a frame louder than the level, so it is heard.
        {"OneClick", Stereo(1, [](double t) { return t >= 0.5 && t < 0.5 + 1.0 / kRate ? 20000.0 : 0.0; }), false},
        // 150 ms of a voiced sound at -40 dBFS (quiet speech) in 2 s of room noise.
        {"QuietShortBurstInNoise",
         Stereo(2,
                [noise = Noise(33)](double t) mutable {
                    const double burst = t >= 1.0 && t < 1.15 ? 464 * std::sin(2 * kPi * 180 * t) : 0.0;
                    return burst + noise(t);
                }),
         false},
        {"SpokenLevelBurst", Stereo(2, [](double t) { return t < 0.1 ? 6000 * std::sin(2 * kPi * 300 * t) : 0.0; }),
         false},
        {"ClippedLoud", Stereo(1, [](double t) { return 100000 * std::sin(2 * kPi * 440 * t); }), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsSilence(row.samples), row.silent);
    }
}

TEST(IsSilentRecording, ReadsLittleEndianSamples)
{
    struct Row {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool silent;
    };
    // Alternating 0 and 0x0800: loud when read low byte first, 0 and 8 the other way round.
    std::vector<std::uint8_t> loud;
    for (int i = 0; i < 1000; ++i)
        loud.insert(loud.end(), {0x00, 0x00, 0x00, 0x08});
    std::vector<std::uint8_t> quiet;
    for (int i = 0; i < 1000; ++i)
        quiet.insert(quiet.end(), {0x00, 0x00, 0x08, 0x00});
    const Row rows[] = {
        {"Empty", {}, true},
        {"OddByte", {0x7F}, true},
        {"Loud", loud, false},
        {"Quiet", quiet, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsSilentRecording(row.bytes), row.silent);
    }
}

} // namespace
} // namespace malvory
