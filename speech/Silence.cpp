/*
 * Decides whether a recording holds only silence by cutting its samples into frames and testing
 * each frame's spread around its own mean against one fixed level. IsSilentRecording first
 * assembles raw little-endian bytes into samples, then asks IsSilence with the default frame.
 */
#include "speech/Silence.h"

#include <algorithm>
#include <vector>

namespace malvory {

bool IsSilence(std::span<const std::int16_t> samples, std::size_t frameSamples)
{
    // A frame size of zero becomes one, so the loop always advances.
    frameSamples = std::max<std::size_t>(frameSamples, 1);
    for (std::size_t start = 0; start < samples.size(); start += frameSamples) {
        const std::span<const std::int16_t> frame =
            samples.subspan(start, std::min(frameSamples, samples.size() - start));
        double sum = 0;
        double squares = 0;
        for (const std::int16_t sample : frame) {
            sum += sample;
            squares += static_cast<double>(sample) * sample;
        }
        const double count = static_cast<double>(frame.size());
        const double mean = sum / count;
        // Variance compared with the level squared: no square root per frame.
        if (squares / count - mean * mean > kSilenceLevel * kSilenceLevel)
            return false;
    }
    return true;
}

bool IsSilentRecording(std::span<const std::uint8_t> bytes)
{
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return IsSilence(samples);
}

} // namespace malvory
