#pragma once

#include "common/Result.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <variant>

namespace malvory {

// Interleaved signed little-endian PCM as the capture delivers it.
struct CaptureFormat {
    int channels = 2;
    int samplesPerSecond = 44100;
    int bitsPerSample = 16;
};

// The system's default sound input, filling one caller-owned buffer on its own thread.
class AudioCapture {
public:
    virtual ~AudioCapture() = default;
    // Opens the default input and starts filling `buffer` from its first byte until it is full or Stop comes.
    // The caller must not touch the buffer until Stop returns. On failure nothing runs and Stop returns 0.
    virtual Result<std::monostate> Start(const CaptureFormat& format, std::span<std::uint8_t> buffer) = 0;
    // Stops and closes the input; returns the number of bytes recorded, a whole number of frames.
    virtual std::size_t Stop() = 0;
};

// The system's default sound input, owned by the caller; it opens nothing until Start.
std::unique_ptr<AudioCapture> CreateAudioCapture();

} // namespace malvory
