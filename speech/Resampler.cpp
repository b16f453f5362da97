#include "speech/Resampler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace malvory {

namespace {

constexpr double kCaptureRate = 44100.0;

// 16000 / 44100 in lowest terms: an output sample falls every 441/160 input frames.
constexpr std::size_t kUp = 160;
constexpr std::size_t kDown = 441;

// The low-pass passes speech up to 7.2 kHz and stops from 8 kHz (the new Nyquist frequency) on, so
// nothing folds back into the band. 280 taps of a Kaiser window give about 80 dB over that 800 Hz
// transition; a multiple of 8 keeps the dot product in whole blocks.
constexpr double kCutoffHertz = 7600.0;
constexpr double kKaiserBeta = 7.86;
constexpr std::size_t kHalfWidth = 140;
constexpr std::size_t kTaps = 2 * kHalfWidth;
constexpr std::size_t kBlock = 8;
static_assert(kTaps % kBlock == 0);

// One row of taps for each of the kUp positions an output sample can take between two input frames.
// Row f, tap k weighs input frame i - kHalfWidth + 1 + k for the output at frame i + f / kUp.
using PhaseTable = std::array<std::array<float, kTaps>, kUp>;

PhaseTable MakePhaseTable()
{
    PhaseTable table{};
    const double bandwidth = 2.0 * kCutoffHertz / kCaptureRate;
    const double windowNorm = std::cyl_bessel_i(0.0, kKaiserBeta);
    for (std::size_t phase = 0; phase < kUp; ++phase) {
        std::array<double, kTaps> taps{};
        double sum = 0.0;
        for (std::size_t k = 0; k < kTaps; ++k) {
            const double distance = static_cast<double>(k) - static_cast<double>(kHalfWidth - 1) -
                                    static_cast<double>(phase) / static_cast<double>(kUp);
            const double x = bandwidth * distance;
            const double sinc = x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
            const double edge = distance / static_cast<double>(kHalfWidth);
            const double window =
                std::cyl_bessel_i(0.0, kKaiserBeta * std::sqrt(std::max(0.0, 1.0 - edge * edge))) / windowNorm;
            taps[k] = bandwidth * sinc * window;
            sum += taps[k];
        }
        // Each row sums to one, so a steady level stays steady instead of taking the rows' small differences
        // as a 100 Hz buzz (the rows come round every 160 outputs).
        for (std::size_t k = 0; k < kTaps; ++k)
            table[phase][k] = static_cast<float>(taps[k] / sum);
    }
    return table;
}

const PhaseTable& Phases()
{
    static const PhaseTable table = MakePhaseTable();
    return table;
}

// Independent partial sums let the compiler keep them in vector registers without reordering one sum.
float Dot(const float* taps, const float* input)
{
    std::array<float, kBlock> partial{};
    for (std::size_t k = 0; k < kTaps; k += kBlock)
        for (std::size_t j = 0; j < kBlock; ++j)
            partial[j] += taps[k + j] * input[k + j];
    float total = 0.0f;
    for (const float value : partial)
        total += value;
    return total;
}

std::int16_t ToSample(float value)
{
    const float scaled = std::round(value * 32768.0f);
    return static_cast<std::int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

} // namespace

std::size_t ResampledLength(std::size_t frames)
{
    return (frames * kUp + kDown / 2) / kDown;
}

std::vector<std::int16_t> ResampleForRecognition(std::span<const std::uint8_t> stereo44k)
{
    const std::size_t frames = stereo44k.size() / 4;
    const std::size_t length = ResampledLength(frames);
    std::vector<std::int16_t> samples(length);
    if (length == 0)
        return samples;

    // The mono frames with silence either side, so the filter needs no bounds checks at the ends.
    const std::size_t lastFrame = (length - 1) * kDown / kUp;
    std::vector<float> mono(std::max(frames, lastFrame + 1) + kTaps, 0.0f);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto* frame = stereo44k.data() + 4 * i;
        const auto left = static_cast<std::int16_t>(frame[0] | (frame[1] << 8));
        const auto right = static_cast<std::int16_t>(frame[2] | (frame[3] << 8));
        mono[kHalfWidth + i] = (static_cast<float>(left) + static_cast<float>(right)) / 65536.0f;
    }

    const PhaseTable& phases = Phases();
    for (std::size_t n = 0; n < length; ++n) {
        const std::size_t position = n * kDown;
        const std::size_t frame = position / kUp;
        // The first tap's frame, frame - kHalfWidth + 1, sits at frame + 1 in the padded buffer.
        samples[n] = ToSample(Dot(phases[position % kUp].data(), mono.data() + frame + 1));
    }
    return samples;
}

} // namespace malvory
