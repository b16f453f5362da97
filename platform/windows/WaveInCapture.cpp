/*
 * Records 16-bit PCM from the system's wave-in mapper into one caller-supplied buffer. Start opens
 * the device without a callback, prepares a single block over that buffer and starts recording.
 * The buffer must stay valid until Stop, since the driver writes into it directly. Stop resets the
 * device and returns the whole frames recorded. The Session's destructor unprepares the block and
 * closes the device, on the failure paths of Start as well.
 */
#include "platform/windows/WaveInCapture.h"

// mmsystem.h needs the types windows.h declares.
#include <windows.h>

#include <mmsystem.h>

#include <string>

namespace malvory {

namespace {

std::wstring WaveInErrorText(MMRESULT error)
{
    wchar_t text[MAXERRORLENGTH] = {};
    // When the system has no text for the code, the message carries the number instead.
    if (waveInGetErrorTextW(error, text, MAXERRORLENGTH) != MMSYSERR_NOERROR)
        return L"waveIn error " + std::to_wstring(error);
    return text;
}

} // namespace

struct WaveInCapture::Session {
    HWAVEIN device = nullptr;
    WAVEHDR header{};
    bool prepared = false;
    std::size_t frameBytes = 0;

    ~Session()
    {
        // A null device means the open failed, so there is nothing to reset or close.
        if (!device)
            return;
        // Reset returns the block with what was recorded so far; only then may it be unprepared.
        waveInReset(device);
        if (prepared)
            waveInUnprepareHeader(device, &header, sizeof header);
        waveInClose(device);
    }
};

std::unique_ptr<AudioCapture> CreateAudioCapture()
{
    return std::make_unique<WaveInCapture>();
}

WaveInCapture::WaveInCapture() = default;

WaveInCapture::~WaveInCapture()
{
    (void)Stop();
}

Result<std::monostate> WaveInCapture::Start(const CaptureFormat& format, std::span<std::uint8_t> buffer)
{
    if (m_session)
        return Error{Error::Code::Invalid, L"the capture is already running"};
    if (format.bitsPerSample != 16 || format.channels <= 0)
        return Error::Unsupported(L"only 16-bit PCM is captured");

    WAVEFORMATEX wave{};
    wave.wFormatTag = WAVE_FORMAT_PCM;
    wave.nChannels = static_cast<WORD>(format.channels);
    wave.nSamplesPerSec = static_cast<DWORD>(format.samplesPerSecond);
    wave.wBitsPerSample = 16;
    wave.nBlockAlign = static_cast<WORD>(wave.nChannels * 2);
    wave.nAvgBytesPerSec = wave.nSamplesPerSec * wave.nBlockAlign;

    auto session = std::make_unique<Session>();
    session->frameBytes = wave.nBlockAlign;
    // No callback: the driver fills the block by itself and Stop collects it.
    MMRESULT error = waveInOpen(&session->device, WAVE_MAPPER, &wave, 0, 0, CALLBACK_NULL);
    if (error != MMSYSERR_NOERROR) {
        // Cleared so the Session destructor does not reset or close a device that was never
        // opened.
        session->device = nullptr;
        return Error{Error::Code::Failed, WaveInErrorText(error)};
    }
    // Whole frames only, so the recorded length is always a whole number of frames.
    session->header.lpData = reinterpret_cast<LPSTR>(buffer.data());
    // For example, two channels give 4-byte frames, so a 1002-byte buffer records into its first
    // 1000 bytes.
    session->header.dwBufferLength = static_cast<DWORD>(buffer.size() - buffer.size() % session->frameBytes);
    error = waveInPrepareHeader(session->device, &session->header, sizeof session->header);
    session->prepared = error == MMSYSERR_NOERROR;
    if (error == MMSYSERR_NOERROR)
        error = waveInAddBuffer(session->device, &session->header, sizeof session->header);
    if (error == MMSYSERR_NOERROR)
        error = waveInStart(session->device);
    // Returning here drops the session, whose destructor undoes whichever steps succeeded.
    if (error != MMSYSERR_NOERROR)
        return Error{Error::Code::Failed, WaveInErrorText(error)};
    m_session = std::move(session);
    return std::monostate{};
}

std::size_t WaveInCapture::Stop()
{
    if (!m_session)
        return 0;
    waveInReset(m_session->device);
    // Read after the reset, when the driver has handed the block back with its final count.
    const std::size_t recorded =
        m_session->header.dwBytesRecorded - m_session->header.dwBytesRecorded % m_session->frameBytes;
    m_session.reset();
    return recorded;
}

} // namespace malvory
