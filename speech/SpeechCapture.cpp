/*
 * Records into a fresh zeroed buffer between StartCapture and StopCapture, then trims it to what
 * the device reported and writes it as a wave file before freeing the buffer.
 */
#include "speech/SpeechCapture.h"

#include "platform/AudioCapture.h"

#include <algorithm>

namespace malvory {

void SpeechCapture::StartCapture()
{
    m_buffer.assign(kCaptureBufferBytes, 0);
    const CaptureFormat format{m_waveFormat.channels, static_cast<int>(m_waveFormat.samplesPerSecond),
                               m_waveFormat.bitsPerSample};
    m_deviceRunning = static_cast<bool>(m_device.Start(format, m_buffer));
    m_recording = true;
}

bool SpeechCapture::StopCapture()
{
    if (!m_recording)
        return false;
    // Capping at the buffer size means the resize only shrinks; a device that never started leaves
    // no samples.
    const std::size_t recorded = m_deviceRunning ? std::min(m_device.Stop(), m_buffer.size()) : 0;
    m_deviceRunning = false;
    m_recording = false;
    m_buffer.resize(recorded);
    const bool written = static_cast<bool>(WriteWaveFile(kSpeechWaveFile, m_waveFormat, m_buffer));
    m_buffer = {};
    return written;
}

} // namespace malvory
