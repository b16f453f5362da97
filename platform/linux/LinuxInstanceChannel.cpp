#include "platform/InstanceChannel.h"

#include "common/Text.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace malvory {

namespace {

// A slow or silent peer cannot hold the channel longer than this.
constexpr int kPeerWaitMs = 1000;
constexpr size_t kMaxMessageBytes = 64;
constexpr std::string_view kAcknowledgement = "ok\n";

std::string_view Word(InstanceMessage message)
{
    return message == InstanceMessage::Record ? "record" : "show";
}

std::optional<InstanceMessage> ParseWord(std::string_view text)
{
    if (text == "show")
        return InstanceMessage::Show;
    if (text == "record")
        return InstanceMessage::Record;
    return std::nullopt;
}

std::optional<sockaddr_un> Address(const std::string& path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return std::nullopt;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { Reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }
    int Release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void Reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

bool WaitFor(int fd, short events, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd entry = {fd, events, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        return ready > 0;
    }
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t put = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(put));
    }
    return true;
}

// One line of at most kMaxMessageBytes, without its line feed; nothing when the peer is too slow or too long.
std::optional<std::string> ReadLine(int fd)
{
    std::string line;
    char buffer[kMaxMessageBytes];
    while (line.size() <= kMaxMessageBytes) {
        if (!WaitFor(fd, POLLIN, kPeerWaitMs))
            return std::nullopt;
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return line.empty() ? std::nullopt : std::optional<std::string>(line);
        line.append(buffer, static_cast<size_t>(got));
        const size_t end = line.find('\n');
        if (end != std::string::npos)
            return line.substr(0, end);
    }
    return std::nullopt;
}

int ConnectTo(const sockaddr_un& address)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    int result;
    do {
        result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (result < 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

class LinuxInstanceChannel final : public InstanceChannel {
public:
    LinuxInstanceChannel(std::string path, int listenFd, Handler handler)
        : m_path(std::move(path)), m_listen(listenFd), m_handler(std::move(handler))
    {
        struct stat info;
        if (::stat(m_path.c_str(), &info) == 0) {
            m_device = info.st_dev;
            m_inode = info.st_ino;
        }
        int wake[2] = {-1, -1};
        if (::pipe2(wake, O_CLOEXEC) == 0) {
            m_wakeRead.Reset(wake[0]);
            m_wakeWrite.Reset(wake[1]);
        }
        m_thread = std::thread([this] { Serve(); });
    }

    ~LinuxInstanceChannel() override
    {
        const char stop = 1;
        while (::write(m_wakeWrite.Get(), &stop, 1) < 0 && errno == EINTR) {
        }
        m_thread.join();
        // Only our own socket goes: a later instance may have replaced it.
        struct stat info;
        if (::lstat(m_path.c_str(), &info) == 0 && info.st_dev == m_device && info.st_ino == m_inode)
            ::unlink(m_path.c_str());
    }

private:
    void Serve()
    {
        for (;;) {
            pollfd entries[2] = {{m_listen.Get(), POLLIN, 0}, {m_wakeRead.Get(), POLLIN, 0}};
            const int ready = ::poll(entries, 2, -1);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready < 0 || entries[1].revents != 0)
                return;
            if (entries[0].revents & POLLIN) {
                Descriptor peer(::accept4(m_listen.Get(), nullptr, nullptr, SOCK_CLOEXEC));
                if (peer.Get() >= 0)
                    Answer(peer.Get());
            }
        }
    }

    void Answer(int peer)
    {
        // The socket's mode keeps other users out; the peer's credentials are the second lock.
        ucred credentials = {};
        socklen_t size = sizeof credentials;
        if (::getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
            size != sizeof credentials || credentials.uid != ::geteuid())
            return;
        const auto line = ReadLine(peer);
        if (!line)
            return;
        const auto message = ParseWord(*line);
        if (!message)
            return;
        WriteAll(peer, kAcknowledgement);
        m_handler(*message);
    }

    std::string m_path;
    Descriptor m_listen;
    Handler m_handler;
    Descriptor m_wakeRead;
    Descriptor m_wakeWrite;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    std::thread m_thread;
};

// True when something listens at the address; false when the socket is stale or absent.
bool SomeoneAnswers(const sockaddr_un& address)
{
    Descriptor probe(ConnectTo(address));
    return probe.Get() >= 0;
}

} // namespace

InstanceClaim ClaimInstance(const std::wstring& socketPath, InstanceChannel::Handler handler)
{
    const std::string path = EncodeFileName(socketPath);
    const auto address = Address(path);
    if (!address)
        return {};
    Descriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (listener.Get() < 0)
        return {};
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (::bind(listener.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0) {
            // The folder is the user's own already; the socket's mode says so too.
            if (::chmod(path.c_str(), 0600) != 0 || ::listen(listener.Get(), 8) != 0) {
                ::unlink(path.c_str());
                return {};
            }
            InstanceClaim claim;
            claim.outcome = InstanceClaim::Outcome::Claimed;
            claim.channel =
                std::make_unique<LinuxInstanceChannel>(path, listener.Release(), std::move(handler));
            return claim;
        }
        if (errno != EADDRINUSE)
            return {};
        if (SomeoneAnswers(*address))
            return {InstanceClaim::Outcome::AnotherRuns, nullptr};
        // A socket of ours that nobody listens on is what a crashed instance leaves; anything else stays.
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode) || info.st_uid != ::geteuid())
            return {};
        ::unlink(path.c_str());
    }
    return {};
}

bool SendToInstance(const std::wstring& socketPath, InstanceMessage message)
{
    const auto address = Address(EncodeFileName(socketPath));
    if (!address)
        return false;
    Descriptor peer(ConnectTo(*address));
    if (peer.Get() < 0)
        return false;
    std::string line(Word(message));
    line.push_back('\n');
    if (!WriteAll(peer.Get(), line))
        return false;
    const auto answer = ReadLine(peer.Get());
    return answer && *answer + "\n" == kAcknowledgement;
}

} // namespace malvory
