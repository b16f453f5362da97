// Speed of the 44.1 kHz stereo to 16 kHz mono conversion that every recognition request pays for.
#include "speech/Resampler.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace malvory {
namespace {

// Ten seconds of captured bytes: two tones and some noise, different in each channel.
std::vector<std::uint8_t> TenSecondsOfStereo()
{
    const std::size_t frames = 441000;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> noise(-0.05, 0.05);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(frames * 4);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / 44100.0;
        const double left = 0.4 * std::sin(2 * std::numbers::pi * 440.0 * t) + noise(random);
        const double right = 0.3 * std::sin(2 * std::numbers::pi * 3100.0 * t) + noise(random);
        for (const double value : {left, right}) {
            const auto sample = static_cast<std::int16_t>(std::lround(value * 32767.0));
            bytes.push_back(static_cast<std::uint8_t>(sample));
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(sample) >> 8));
        }
    }
    return bytes;
}

void BM_ResampleTenSecondsOfStereo(benchmark::State& state)
{
    const auto bytes = TenSecondsOfStereo();
    for (auto _ : state) {
        auto samples = ResampleForRecognition(bytes);
        benchmark::DoNotOptimize(samples.data());
        benchmark::ClobberMemory();
    }
    // Seconds of audio per second of work.
    state.counters["realtime"] =
        benchmark::Counter(10.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ResampleTenSecondsOfStereo)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace malvory

BENCHMARK_MAIN();
