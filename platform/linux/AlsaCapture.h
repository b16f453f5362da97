#pragma once

#include "platform/AudioCapture.h"

#include <memory>
#include <string>

namespace malvory {

// Capture from an ALSA device, "default" unless told otherwise; PulseAudio and PipeWire are reached through
// it. ALSA's own error printing is silenced: a missing device is not a message.
class AlsaCapture final : public AudioCapture {
public:
    explicit AlsaCapture(std::string deviceName = "default");
    ~AlsaCapture() override;
    AlsaCapture(const AlsaCapture&) = delete;
    AlsaCapture& operator=(const AlsaCapture&) = delete;

    // Fails with Unsupported for other than 16-bit samples, or Failed when the device refuses to open or
    // to take the format; a start while running fails with Invalid.
    Result<std::monostate> Start(const CaptureFormat& format, std::span<std::uint8_t> buffer) override;
    std::size_t Stop() override;

private:
    struct Session;
    std::string m_deviceName;
    std::unique_ptr<Session> m_session;
};

} // namespace malvory
