#include "speech/Resampler.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>

namespace malvory {

namespace {

constexpr double kCaptureRate = 44100.0;

std::int16_t ToSample(float value)
{
    const float scaled = std::round(value * 32768.0f);
    return static_cast<std::int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

} // namespace

std::size_t ResampledLength(std::size_t frames)
{
    return (frames * 160 + 220) / 441;
}

std::vector<std::int16_t> ResampleForRecognition(std::span<const std::uint8_t> stereo44k)
{
    const std::size_t frames = stereo44k.size() / 4;
    std::vector<float> mono(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto* frame = stereo44k.data() + 4 * i;
        const auto left = static_cast<std::int16_t>(frame[0] | (frame[1] << 8));
        const auto right = static_cast<std::int16_t>(frame[2] | (frame[3] << 8));
        mono[i] = (static_cast<float>(left) + static_cast<float>(right)) / 65536.0f;
    }

    const std::size_t length = ResampledLength(frames);
    std::vector<float> resampled(length);
    if (frames > 0 && length > 0) {
        const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
        const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
        std::size_t produced = 0;
        const soxr_error_t error = soxr_oneshot(kCaptureRate, kRecognitionSampleRate, 1, mono.data(), frames,
                                                nullptr, resampled.data(), length, &produced, &io, &quality,
                                                &runtime);
        // A failure leaves silence: the service then answers that it heard nothing.
        if (error)
            std::fill(resampled.begin(), resampled.end(), 0.0f);
        else
            std::fill(resampled.begin() + static_cast<std::ptrdiff_t>(std::min(produced, length)), resampled.end(),
                      0.0f);
    }

    std::vector<std::int16_t> samples(length);
    std::transform(resampled.begin(), resampled.end(), samples.begin(), ToSample);
    return samples;
}

} // namespace malvory
