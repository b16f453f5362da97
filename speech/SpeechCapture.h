#pragma once

#include "speech/WaveFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace malvory {

class AudioCapture;

inline constexpr std::size_t kCaptureBufferBytes = 1764000; // 10 seconds at 176400 bytes per second.
inline constexpr const char* kSpeechWaveFile = "speech.wav";

// Records the default input into one 10-second buffer and writes it to "speech.wav" in the current directory.
class SpeechCapture {
public:
    explicit SpeechCapture(AudioCapture& device) : m_device(device) {}

    // Starts recording into a fresh buffer. A device that fails is not reported: the state still becomes
    // recording and the stop then writes the header alone.
    void StartCapture();
    // Only while recording: stops the device and writes "speech.wav" with what was recorded. False when the
    // file could not be made afresh: whatever lies under that name then is not this recording.
    bool StopCapture();
    bool IsRecording() const { return m_recording; }

private:
    AudioCapture& m_device;
    WaveFormat m_waveFormat;
    std::vector<std::uint8_t> m_buffer;
    bool m_recording = false;
    bool m_deviceRunning = false;
};

} // namespace malvory
