// An ALSA capture device for tests: it plays a raw 16-bit stereo 44.1 kHz file in real time, then
// silence. Unlike the "file" plugin over "null" it is paced by the clock, so a capture gets as many
// frames as time has passed, as from a real microphone.
//
//   pcm_type.malvory_paced { lib "/path/libasound_module_pcm_malvory_paced.so" }
//   pcm.!default { type malvory_paced file "/path/speech.raw" }

#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>
#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// These constants fix the only format the device offers, set in SetConstraints.
constexpr unsigned kRate = 44100;
constexpr unsigned kChannels = 2;
// 2 channels × 2 bytes per 16-bit sample.
constexpr std::size_t kFrameBytes = 4;

struct PacedSource {
    // private_data is later set to point back at this struct, so every callback can reach it from
    // io.
    snd_pcm_ioplug_t io{};
    std::vector<char> samples;
    // The timer is the poll descriptor handed to ALSA; it becomes readable once per period while
    // the stream runs.
    int timerFd = -1;
    bool running = false;
    std::chrono::steady_clock::time_point startTime;
    // Absolute frame counts since open; the plugin's own pointers restart at each prepare.
    std::uint64_t delivered = 0;
    std::uint64_t preparedAt = 0;
    std::uint64_t startedAt = 0;
};

PacedSource& Source(snd_pcm_ioplug_t* io)
{
    return *static_cast<PacedSource*>(io->private_data);
}

// Period length in nanoseconds is period_size × 1e9 / 44100; a 4410-frame period gives 100000000
// ns, so tv_sec is 0 and tv_nsec is 100000000. A zeroed itimerspec disarms the timer.
void ArmTimer(PacedSource& source, bool on)
{
    itimerspec period{};
    if (on) {
        const long periodNanoseconds = static_cast<long>(source.io.period_size * 1000000000ULL / kRate);
        period.it_interval.tv_sec = periodNanoseconds / 1000000000L;
        period.it_interval.tv_nsec = periodNanoseconds % 1000000000L;
        // The first expiry comes after one full period, not immediately.
        period.it_value = period.it_interval;
    }
    timerfd_settime(source.timerFd, 0, &period, nullptr);
}

// Frames the clock has produced since the last prepare, or -EPIPE once the reader fell a buffer behind.
snd_pcm_sframes_t ProducedSincePrepare(PacedSource& source)
{
    // While stopped, no new frames are produced, so the count is exactly what has already been
    // delivered since the prepare.
    if (!source.running)
        return static_cast<snd_pcm_sframes_t>(source.delivered - source.preparedAt);
    // Frames are elapsed microseconds × 44100 / 1000000; half a second, 500000 µs, gives 22050
    // frames.
    const auto elapsed = std::chrono::steady_clock::now() - source.startTime;
    const auto frames =
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count()) * kRate /
        1000000;
    const std::uint64_t produced = source.startedAt + frames;
    // With a buffer_size of 8820, 1000 frames delivered and 10000 produced, the gap of 9000
    // exceeds the buffer and the read counts as overrun.
    if (produced - source.delivered > source.io.buffer_size)
        return -EPIPE;
    return static_cast<snd_pcm_sframes_t>(produced - source.preparedAt);
}

int Start(snd_pcm_ioplug_t* io)
{
    PacedSource& source = Source(io);
    source.running = true;
    source.startTime = std::chrono::steady_clock::now();
    // The clock's count starts from frames already handed out, so a restart does not replay the
    // time spent stopped.
    source.startedAt = source.delivered;
    ArmTimer(source, true);
    return 0;
}

int Stop(snd_pcm_ioplug_t* io)
{
    PacedSource& source = Source(io);
    source.running = false;
    ArmTimer(source, false);
    return 0;
}

int Prepare(snd_pcm_ioplug_t* io)
{
    PacedSource& source = Source(io);
    // Later pointer and avail values are measured from this absolute count.
    source.preparedAt = source.delivered;
    return 0;
}

snd_pcm_sframes_t Pointer(snd_pcm_ioplug_t* io)
{
    const snd_pcm_sframes_t produced = ProducedSincePrepare(Source(io));
    if (produced < 0)
        return produced;
    // The result wraps into the ring buffer: 10000 frames produced with an 8820-frame buffer gives
    // position 1180.
    return static_cast<snd_pcm_sframes_t>(static_cast<snd_pcm_uframes_t>(produced) % io->buffer_size);
}

snd_pcm_sframes_t Transfer(snd_pcm_ioplug_t* io, const snd_pcm_channel_area_t* areas, snd_pcm_uframes_t offset,
                           snd_pcm_uframes_t size)
{
    PacedSource& source = Source(io);
    // The area offsets first and step are in bits, hence the division by 8; an interleaved layout
    // puts every channel in area 0.
    char* destination = static_cast<char*>(areas[0].addr) + (areas[0].first + offset * areas[0].step) / 8;
    const std::size_t wanted = size * kFrameBytes;
    const std::size_t position = source.delivered * kFrameBytes;
    // Past the end of the file, nothing is available and the whole request is filled with silence.
    const std::size_t available = position < source.samples.size() ? source.samples.size() - position : 0;
    const std::size_t copied = std::min(wanted, available);
    std::memcpy(destination, source.samples.data() + position, copied);
    // With 1000 file bytes, 240 frames delivered (position 960) and a 20-frame request (80 bytes),
    // 40 bytes are copied and 40 are zeroed.
    std::memset(destination + copied, 0, wanted - copied);
    // delivered advances by the full request even for silence, keeping it in step with the clock.
    source.delivered += size;
    return static_cast<snd_pcm_sframes_t>(size);
}

int PollRevents(snd_pcm_ioplug_t* io, struct pollfd* fds, unsigned int count, unsigned short* revents)
{
    PacedSource& source = Source(io);
    std::uint64_t expirations = 0;
    if (count > 0 && (fds[0].revents & POLLIN)) {
        // Draining the expirations clears the descriptor's readiness. EINTR is retried; on a
        // nonblocking descriptor EAGAIN ends the loop.
        while (read(source.timerFd, &expirations, sizeof expirations) < 0 && errno == EINTR) {
        }
    }
    const snd_pcm_sframes_t produced = ProducedSincePrepare(source);
    if (produced < 0) {
        *revents = POLLERR;
        return 0;
    }
    // Readable frames are those produced since prepare minus those delivered since prepare; POLLIN
    // is reported only once a full period is waiting.
    const snd_pcm_uframes_t avail = static_cast<snd_pcm_uframes_t>(produced) - (source.delivered - source.preparedAt);
    *revents = avail >= io->period_size ? POLLIN : 0;
    return 0;
}

int Close(snd_pcm_ioplug_t* io)
{
    PacedSource* source = &Source(io);
    close(source->timerFd);
    // io lives inside source, so this single delete frees the plugin state and the ioplug
    // structure together.
    delete source;
    return 0;
}

// The lambda value-initializes the table, so every callback not assigned here stays null.
const snd_pcm_ioplug_callback_t kCallbacks = [] {
    snd_pcm_ioplug_callback_t callbacks{};
    callbacks.start = Start;
    callbacks.stop = Stop;
    callbacks.pointer = Pointer;
    callbacks.transfer = Transfer;
    callbacks.close = Close;
    callbacks.prepare = Prepare;
    callbacks.poll_revents = PollRevents;
    return callbacks;
}();

// Each call runs only if the previous one succeeded; the first error is returned.
int SetConstraints(snd_pcm_ioplug_t* io)
{
    const unsigned accessList[] = {SND_PCM_ACCESS_RW_INTERLEAVED};
    const unsigned formatList[] = {SND_PCM_FORMAT_S16_LE};
    int error = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_ACCESS, 1, accessList);
    if (error >= 0)
        error = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_FORMAT, 1, formatList);
    if (error >= 0)
        error = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_CHANNELS, kChannels, kChannels);
    if (error >= 0)
        error = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_RATE, kRate, kRate);
    if (error >= 0)
        error = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIOD_BYTES, 256, 176400);
    if (error >= 0)
        error = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_BUFFER_BYTES, 1024, 4 * 176400);
    if (error >= 0)
        error = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIODS, 2, 1024);
    return error;
}

} // namespace

extern "C" {

SND_PCM_PLUGIN_DEFINE_FUNC(malvory_paced)
{
    (void)root;
    // The device only captures; a playback open is rejected.
    if (stream != SND_PCM_STREAM_CAPTURE)
        return -EINVAL;
    const char* path = nullptr;
    snd_config_iterator_t iterator;
    snd_config_iterator_t next;
    snd_config_for_each(iterator, next, conf)
    {
        snd_config_t* entry = snd_config_iterator_entry(iterator);
        const char* id = nullptr;
        if (snd_config_get_id(entry, &id) < 0)
            continue;
        // Unknown keys are ignored, but a "file" entry that is not a string rejects the open.
        if (std::strcmp(id, "file") == 0 && snd_config_get_string(entry, &path) < 0)
            return -EINVAL;
    }
    if (!path)
        return -EINVAL;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return -ENOENT;

    auto* source = new PacedSource;
    // The whole file is loaded at open; Transfer then serves it from memory.
    source->samples.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // A nonblocking timer lets PollRevents drain it without waiting.
    source->timerFd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    source->io.version = SND_PCM_IOPLUG_VERSION;
    source->io.name = "Malvory paced file source";
    source->io.poll_fd = source->timerFd;
    source->io.poll_events = POLLIN;
    source->io.callback = &kCallbacks;
    source->io.private_data = source;
    int error = snd_pcm_ioplug_create(&source->io, name, stream, mode);
    // The PCM does not exist yet, so the state is freed here by hand.
    if (error < 0) {
        close(source->timerFd);
        delete source;
        return error;
    }
    error = SetConstraints(&source->io);
    if (error < 0) {
        // From here the PCM exists, so teardown goes through snd_pcm_ioplug_delete instead of the
        // manual cleanup above.
        snd_pcm_ioplug_delete(&source->io);
        return error;
    }
    *pcmp = source->io.pcm;
    return 0;
}

// Exports the open function under the name that the pcm_type entry in the configuration refers to.
SND_PCM_PLUGIN_SYMBOL(malvory_paced)

} // extern "C"
