/*
 * Records 16-bit interleaved PCM from an ALSA device into a buffer the caller supplies, on a
 * worker thread. Start loads libasound through dlopen on first use, then opens the device
 * non-blocking, configures and starts it. It then creates an eventfd and runs Session::Record,
 * which polls the device's descriptors together with that eventfd. ReadAvailable appends whole
 * frames at `filled` until the device has nothing more or the buffer has no room for another
 * frame. Stop signals the eventfd, joins the thread once it has drained what arrived, and returns
 * the byte count; destroying the Session drops and closes the device.
 */
#include "platform/linux/AlsaCapture.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <alloca.h>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace malvory {

namespace {

// Short periods let a stop take the last samples within a few milliseconds.
constexpr unsigned kPeriodMicroseconds = 20000;
// Asked for as buffer time, with the period as period time; the device may round both, and the
// values it picks are not used afterwards.
constexpr unsigned kBufferMicroseconds = 500000;

// Installed as ALSA's error handler once the library loads, so the library prints nothing to
// standard error.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// The library is loaded at the first recording, not at start-up: a program that never records does not map
// it.
struct AlsaLibrary {
// X-macro: each name becomes a pointer member typed from the header's declaration and a dlsym
// lookup in Load, so a new function needs only one line here.
#define MALVORY_ALSA_FUNCTIONS(X)                                                                                      \
    X(snd_strerror)                                                                                                    \
    X(snd_lib_error_set_handler)                                                                                       \
    X(snd_pcm_open)                                                                                                    \
    X(snd_pcm_close)                                                                                                   \
    X(snd_pcm_drop)                                                                                                    \
    X(snd_pcm_prepare)                                                                                                 \
    X(snd_pcm_start)                                                                                                   \
    X(snd_pcm_readi)                                                                                                   \
    X(snd_pcm_recover)                                                                                                 \
    X(snd_pcm_poll_descriptors_count)                                                                                  \
    X(snd_pcm_poll_descriptors)                                                                                        \
    X(snd_pcm_poll_descriptors_revents)                                                                                \
    X(snd_pcm_hw_params_sizeof)                                                                                        \
    X(snd_pcm_hw_params_any)                                                                                           \
    X(snd_pcm_hw_params_set_access)                                                                                    \
    X(snd_pcm_hw_params_set_format)                                                                                    \
    X(snd_pcm_hw_params_set_channels)                                                                                  \
    X(snd_pcm_hw_params_set_rate)                                                                                      \
    X(snd_pcm_hw_params_set_buffer_time_near)                                                                          \
    X(snd_pcm_hw_params_set_period_time_near)                                                                          \
    X(snd_pcm_hw_params)
#define MALVORY_ALSA_POINTER(name) decltype(&::name) name = nullptr;
    MALVORY_ALSA_FUNCTIONS(MALVORY_ALSA_POINTER)
#undef MALVORY_ALSA_POINTER

    // Null when the library or one of its functions is missing: then no device can be opened.
    static const AlsaLibrary* Get()
    {
        // A function-local static runs Load once, even with concurrent first calls; a failed load
        // stays null and is not retried.
        static const AlsaLibrary* const loaded = Load();
        return loaded;
    }

private:
    static const AlsaLibrary* Load()
    {
        void* handle = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return nullptr;
        // Static, so the returned pointer stays valid for the whole program; the handle of a
        // complete library is never closed.
        static AlsaLibrary library;
        bool complete = true;
#define MALVORY_ALSA_SYMBOL(name)                                                                                      \
    library.name = reinterpret_cast<decltype(library.name)>(dlsym(handle, #name));                                     \
    complete = complete && library.name;
        MALVORY_ALSA_FUNCTIONS(MALVORY_ALSA_SYMBOL)
#undef MALVORY_ALSA_SYMBOL
        if (!complete) {
            // When any function is missing, the library is unloaded and Get answers null, so the
            // partly filled pointers are never called.
            dlclose(handle);
            return nullptr;
        }
        library.snd_lib_error_set_handler(IgnoreAlsaError);
        return &library;
    }
};
#undef MALVORY_ALSA_FUNCTIONS

// Each byte of ALSA's message becomes one wide character.
std::wstring AlsaErrorText(const AlsaLibrary& alsa, int error)
{
    const char* text = alsa.snd_strerror(error);
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

// Returns the first negative ALSA error, or the result of snd_pcm_prepare; each step runs only
// while all earlier ones succeeded.
int ConfigureDevice(const AlsaLibrary& alsa, snd_pcm_t* pcm, const CaptureFormat& format)
{
    // The parameter block's size is known only at run time, so it lives on the stack until the
    // function returns.
    auto* hardware = static_cast<snd_pcm_hw_params_t*>(alloca(alsa.snd_pcm_hw_params_sizeof()));
    std::memset(hardware, 0, alsa.snd_pcm_hw_params_sizeof());
    int error = alsa.snd_pcm_hw_params_any(pcm, hardware);
    if (error >= 0)
        error = alsa.snd_pcm_hw_params_set_access(pcm, hardware, SND_PCM_ACCESS_RW_INTERLEAVED);
    if (error >= 0)
        error = alsa.snd_pcm_hw_params_set_format(pcm, hardware, SND_PCM_FORMAT_S16_LE);
    if (error >= 0)
        error = alsa.snd_pcm_hw_params_set_channels(pcm, hardware, static_cast<unsigned>(format.channels));
    if (error >= 0)
        error = alsa.snd_pcm_hw_params_set_rate(pcm, hardware, static_cast<unsigned>(format.samplesPerSecond), 0);
    unsigned period = kPeriodMicroseconds;
    unsigned buffer = kBufferMicroseconds;
    if (error >= 0)
        error = alsa.snd_pcm_hw_params_set_buffer_time_near(pcm, hardware, &buffer, nullptr);
    if (error >= 0)
        error = alsa.snd_pcm_hw_params_set_period_time_near(pcm, hardware, &period, nullptr);
    if (error >= 0)
        error = alsa.snd_pcm_hw_params(pcm, hardware);
    if (error >= 0)
        error = alsa.snd_pcm_prepare(pcm);
    return error;
}

} // namespace

// One Start-to-Stop run: the open device, the stop eventfd and the thread. The buffer belongs to
// the caller and must outlive the session.
struct AlsaCapture::Session {
    explicit Session(const AlsaLibrary& library) : alsa(library) {}
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const AlsaLibrary& alsa;
    snd_pcm_t* pcm = nullptr;
    int stopFd = -1;
    std::span<std::uint8_t> buffer;
    std::size_t frameBytes = 0;
    std::size_t filled = 0;
    std::thread worker;

    // Also runs for a Start that failed half-way, before any thread exists; snd_pcm_drop discards
    // frames not yet read.
    ~Session()
    {
        if (pcm) {
            alsa.snd_pcm_drop(pcm);
            alsa.snd_pcm_close(pcm);
        }
        if (stopFd >= 0)
            close(stopFd);
    }

    // Reads what the device holds now; false once the device has failed for good or the buffer is full.
    bool ReadAvailable()
    {
        // The loop needs room for a whole frame. Example: 1000-byte buffer, stereo (frameBytes 4),
        // filled 996: wanted is 1 frame; after it, filled is 1000 and the loop ends with false.
        while (filled + frameBytes <= buffer.size()) {
            const auto wanted = static_cast<snd_pcm_uframes_t>((buffer.size() - filled) / frameBytes);
            const snd_pcm_sframes_t frames = alsa.snd_pcm_readi(pcm, buffer.data() + filled, wanted);
            // The non-blocking device has nothing more for now; a zero-frame read counts the same.
            if (frames == -EAGAIN || frames == 0)
                return true;
            if (frames == -EINTR)
                continue;
            // snd_pcm_recover prepares the stream again, which stops it, so capture resumes only
            // after the explicit snd_pcm_start.
            if (frames < 0) {
                // An overrun loses samples but not the recording.
                if (alsa.snd_pcm_recover(pcm, static_cast<int>(frames), 1) < 0 || alsa.snd_pcm_start(pcm) < 0)
                    return false;
                continue;
            }
            filled += static_cast<std::size_t>(frames) * frameBytes;
        }
        // A full buffer ends Record early; Stop's later write and join still succeed and return
        // the count kept in `filled`.
        return false;
    }

    void Record()
    {
        const int deviceFdCount = alsa.snd_pcm_poll_descriptors_count(pcm);
        if (deviceFdCount <= 0)
            return;
        // Device descriptors fill the first slots; the extra last slot is the stop eventfd.
        std::vector<pollfd> fds(static_cast<std::size_t>(deviceFdCount) + 1);
        if (alsa.snd_pcm_poll_descriptors(pcm, fds.data(), static_cast<unsigned>(deviceFdCount)) != deviceFdCount)
            return;
        fds.back() = {stopFd, POLLIN, 0};
        for (;;) {
            // No timeout: only device activity or the stop signal wakes the thread.
            const int ready = poll(fds.data(), fds.size(), -1);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready < 0)
                return;
            // The stop is checked before device events, so a stop always ends with one final
            // drain.
            if (fds.back().revents & POLLIN) {
                // The samples that arrived before the stop belong to the recording.
                ReadAvailable();
                return;
            }
            unsigned short events = 0;
            // ALSA turns the raw poll results into the device's own events; POLLERR also goes to
            // ReadAvailable, so an overrun reaches snd_pcm_recover.
            if (alsa.snd_pcm_poll_descriptors_revents(pcm, fds.data(), static_cast<unsigned>(deviceFdCount), &events) <
                0)
                return;
            if ((events & (POLLIN | POLLERR)) && !ReadAvailable())
                return;
        }
    }
};

std::unique_ptr<AudioCapture> CreateAudioCapture()
{
    return std::make_unique<AlsaCapture>();
}

AlsaCapture::AlsaCapture(std::string deviceName) : m_deviceName(std::move(deviceName)) {}

// The recorded count is thrown away here.
AlsaCapture::~AlsaCapture()
{
    (void)Stop();
}

Result<std::monostate> AlsaCapture::Start(const CaptureFormat& format, std::span<std::uint8_t> buffer)
{
    if (m_session)
        return Error{Error::Code::Invalid, L"the capture is already running"};
    if (format.bitsPerSample != 16 || format.channels <= 0)
        return Error::Unsupported(L"only 16-bit PCM is captured");

    const AlsaLibrary* alsa = AlsaLibrary::Get();
    if (!alsa)
        return Error{Error::Code::Failed, L"the sound library libasound.so.2 is not available"};
    // The session becomes m_session only once complete; every early return destroys it, closing
    // the device and eventfd.
    auto session = std::make_unique<Session>(*alsa);
    session->buffer = buffer;
    session->frameBytes = static_cast<std::size_t>(format.channels) * 2;
    int error = alsa->snd_pcm_open(&session->pcm, m_deviceName.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK);
    if (error < 0) {
        // snd_pcm_open failed, so the handle is cleared and the destructor does not close it.
        session->pcm = nullptr;
        return Error{Error::Code::Failed, AlsaErrorText(*alsa, error)};
    }
    error = ConfigureDevice(*alsa, session->pcm, format);
    if (error >= 0)
        error = alsa->snd_pcm_start(session->pcm);
    if (error < 0)
        return Error{Error::Code::Failed, AlsaErrorText(*alsa, error)};
    // Created after the device starts; samples arriving meanwhile wait in the device buffer for
    // the first poll.
    session->stopFd = eventfd(0, EFD_CLOEXEC);
    if (session->stopFd < 0)
        return Error{Error::Code::Failed, L"eventfd failed"};

    // The thread holds a raw pointer; moving the unique_ptr keeps the object in place, and Stop
    // joins before resetting it.
    Session* running = session.get();
    session->worker = std::thread([running] { running->Record(); });
    m_session = std::move(session);
    return std::monostate{};
}

std::size_t AlsaCapture::Stop()
{
    if (!m_session)
        return 0;
    const std::uint64_t one = 1;
    // An eventfd write adds one to its counter and makes it readable, which wakes the poll; the
    // write is retried when a signal interrupts it.
    while (write(m_session->stopFd, &one, sizeof one) < 0 && errno == EINTR) {
    }
    m_session->worker.join();
    // Read only after the join, so the worker has finished writing `filled`.
    const std::size_t recorded = m_session->filled;
    m_session.reset();
    return recorded;
}

} // namespace malvory
