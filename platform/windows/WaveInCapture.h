#pragma once

#include "platform/AudioCapture.h"

#include <memory>

namespace malvory {

// Capture from the wave mapper, the input the user chose in the system's sound settings: the caller's
// whole buffer is handed to the driver as one block, which it fills until it is full or Stop comes.
class WaveInCapture final : public AudioCapture {
public:
    WaveInCapture();
    ~WaveInCapture() override;
    WaveInCapture(const WaveInCapture&) = delete;
    WaveInCapture& operator=(const WaveInCapture&) = delete;

    // Fails with Unsupported for other than 16-bit samples, or Failed (with the driver's reason) when there
    // is no input device or it refuses the format; a start while running fails with Invalid.
    Result<std::monostate> Start(const CaptureFormat& format, std::span<std::uint8_t> buffer) override;
    std::size_t Stop() override;

private:
    struct Session;
    std::unique_ptr<Session> m_session;
};

} // namespace malvory
