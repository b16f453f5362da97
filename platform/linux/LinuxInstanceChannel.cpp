#include "platform/InstanceChannel.h"
#include "platform/InstanceProtocol.h"

#include "common/Text.h"
#include "platform/UserFolders.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace malvory {

namespace {

// A client reports success only once its confirmation is written, so a client that gives up never has its
// request carried out.
using Clock = std::chrono::steady_clock;
using namespace instance_protocol;

// How often a client looks again while the instance's queue of connections is full.
constexpr auto kQueueFullRetry = std::chrono::milliseconds(20);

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

// Waits for the events until the deadline; false when it passed first.
bool WaitUntil(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd entry = {fd, events, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        return ready > 0;
    }
}

// Writes every byte of a non-blocking socket before the deadline.
bool WriteAll(int fd, std::string_view bytes, Clock::time_point deadline)
{
    while (!bytes.empty()) {
        const ssize_t put = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!WaitUntil(fd, POLLOUT, deadline))
                return false;
            continue;
        }
        if (put <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(put));
    }
    return true;
}

// Lines of a non-blocking socket, each with its line feed; bytes read past one line wait for the next.
class LineReader {
public:
    explicit LineReader(int fd) : m_fd(fd) {}

    // The next line, or what came before the end of the stream; nothing at the deadline, on an error, at the
    // end with nothing read, or past kMaxMessageBytes.
    std::optional<std::string> Next(Clock::time_point deadline)
    {
        for (;;) {
            const size_t end = m_buffer.find('\n');
            if (end != std::string::npos) {
                std::string line = m_buffer.substr(0, end + 1);
                m_buffer.erase(0, end + 1);
                return line;
            }
            if (m_buffer.size() > kMaxMessageBytes || m_ended)
                return Finish();
            char chunk[kMaxMessageBytes];
            const ssize_t got = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (!WaitUntil(m_fd, POLLIN, deadline))
                    return std::nullopt;
                continue;
            }
            if (got <= 0) {
                m_ended = true;
                continue;
            }
            m_buffer.append(chunk, static_cast<size_t>(got));
        }
    }

private:
    std::optional<std::string> Finish()
    {
        if (m_buffer.empty() || m_buffer.size() > kMaxMessageBytes)
            return std::nullopt;
        return std::exchange(m_buffer, std::string());
    }

    int m_fd;
    std::string m_buffer;
    bool m_ended = false;
};

// The peer's user, as the kernel saw it when the connection was made.
std::optional<uid_t> PeerUser(int fd)
{
    ucred credentials = {};
    socklen_t size = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}

enum class Connection { Made, Refused, Busy };

// One non-blocking attempt; the socket is connected when it returns Made.
Connection TryConnect(int fd, const sockaddr_un& address)
{
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return Connection::Made;
        if (errno == EINTR)
            continue;
        // A full queue of connections: the listener is there but busy.
        if (errno == EAGAIN)
            return Connection::Busy;
        if (errno == EINPROGRESS) {
            int error = 0;
            socklen_t size = sizeof error;
            if (!WaitUntil(fd, POLLOUT, Clock::now() + kClientDeadline) ||
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
                return Connection::Refused;
            return Connection::Made;
        }
        return Connection::Refused;
    }
}

int NewSocket()
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

// A connection to the listener at the address before the deadline; -1 when none is there or it stays busy.
int ConnectBefore(const sockaddr_un& address, Clock::time_point deadline)
{
    Descriptor fd(NewSocket());
    if (fd.Get() < 0)
        return -1;
    for (;;) {
        switch (TryConnect(fd.Get(), address)) {
        case Connection::Made:
            return fd.Release();
        case Connection::Refused:
            return -1;
        case Connection::Busy:
            if (Clock::now() + kQueueFullRetry >= deadline)
                return -1;
            std::this_thread::sleep_for(kQueueFullRetry);
            break;
        }
    }
}

// True when something listens at the address (perhaps too busy to take us now); false when the socket is
// stale or absent.
bool SomeoneListens(const sockaddr_un& address)
{
    Descriptor probe(NewSocket());
    return probe.Get() >= 0 && TryConnect(probe.Get(), address) != Connection::Refused;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The exclusive claim on the socket's name, held by the running instance for as long as it runs: whoever
// holds it may replace what lies at the socket's path, since no instance can be starting or serving there.
class NameLock {
public:
    enum class State { Held, HeldByAnother, Failed };

    explicit NameLock(std::string path) : m_path(std::move(path))
    {
        // A holder removes the file before it lets go; a lock taken on a file that was removed meanwhile is
        // worth nothing, so take it again on the file now at the path.
        for (int attempt = 0; attempt < 8; ++attempt) {
            Descriptor fd(::open(m_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (fd.Get() < 0)
                return;
            int locked;
            do {
                locked = ::flock(fd.Get(), LOCK_EX | LOCK_NB);
            } while (locked != 0 && errno == EINTR);
            if (locked != 0) {
                if (errno == EWOULDBLOCK)
                    m_state = State::HeldByAnother;
                return;
            }
            struct stat opened;
            struct stat named;
            if (::fstat(fd.Get(), &opened) != 0)
                return;
            if (::lstat(m_path.c_str(), &named) == 0 && SameFile(opened, named)) {
                if (!S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid())
                    return;
                m_fd.Reset(fd.Release());
                m_file = opened;
                m_state = State::Held;
                return;
            }
        }
    }

    ~NameLock()
    {
        if (m_state != State::Held)
            return;
        struct stat named;
        if (::lstat(m_path.c_str(), &named) == 0 && SameFile(named, m_file))
            ::unlink(m_path.c_str());
    }

    NameLock(const NameLock&) = delete;
    NameLock& operator=(const NameLock&) = delete;

    State Outcome() const { return m_state; }

private:
    std::string m_path;
    Descriptor m_fd;
    struct stat m_file = {};
    State m_state = State::Failed;
};

class LinuxInstanceChannel final : public InstanceChannel {
public:
    LinuxInstanceChannel(std::unique_ptr<NameLock> lock, std::string path, int listenFd, Handler handler)
        : m_lock(std::move(lock)), m_path(std::move(path)), m_listen(listenFd), m_handler(std::move(handler))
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
        // Only our own socket goes; the name lock, still held, goes after it.
        struct stat info;
        if (::lstat(m_path.c_str(), &info) == 0 && info.st_dev == m_device && info.st_ino == m_inode)
            ::unlink(m_path.c_str());
        m_listen.Reset();
        m_lock.reset();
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
                Descriptor peer(::accept4(m_listen.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
                if (peer.Get() >= 0)
                    Answer(peer.Get());
            }
        }
    }

    void Answer(int peer)
    {
        const auto deadline = Clock::now() + kPeerDeadline;
        // The socket's mode keeps other users out; the peer's credentials are the second lock.
        if (PeerUser(peer) != ::geteuid())
            return;
        LineReader reader(peer);
        const auto line = reader.Next(deadline);
        const auto message = line ? ParseRequest(*line) : std::nullopt;
        if (!message || !WriteAll(peer, kAcknowledgement, deadline))
            return;
        auto confirmation = reader.Next(deadline);
        if (!confirmation) {
            // The client may be writing its confirmation just now. With our reading side shut, any later
            // write of its fails, so what is queued at this moment decides for both sides.
            ::shutdown(peer, SHUT_RD);
            confirmation = reader.Next(Clock::now() + kPeerDeadline);
        }
        if (confirmation == kConfirmation)
            m_handler(*message);
    }

    std::unique_ptr<NameLock> m_lock;
    std::string m_path;
    Descriptor m_listen;
    Handler m_handler;
    Descriptor m_wakeRead;
    Descriptor m_wakeWrite;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    std::thread m_thread;
};

} // namespace

std::wstring UserInstanceAddress()
{
    const std::wstring runtime = UserRuntimeFolder();
    return runtime.empty() ? std::wstring() : runtime + L"/malvory.socket";
}

InstanceClaim ClaimInstance(const std::wstring& socketPath, InstanceChannel::Handler handler)
{
    const std::string path = EncodeFileName(socketPath);
    const auto address = Address(path);
    if (!address)
        return {};
    // Claimed before the socket is bound: an instance between bind and listen looks like a stale socket.
    auto lock = std::make_unique<NameLock>(path + ".lock");
    if (lock->Outcome() == NameLock::State::HeldByAnother)
        return {InstanceClaim::Outcome::AnotherRuns, nullptr};
    if (lock->Outcome() != NameLock::State::Held)
        return {};
    Descriptor listener(NewSocket());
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
                std::make_unique<LinuxInstanceChannel>(std::move(lock), path, listener.Release(), std::move(handler));
            return claim;
        }
        if (errno != EADDRINUSE)
            return {};
        // With the name ours, a listener there is one that lost its lock file (removed by hand, say).
        if (SomeoneListens(*address))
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
    const auto deadline = Clock::now() + kClientDeadline;
    const auto address = Address(EncodeFileName(socketPath));
    if (!address)
        return false;
    Descriptor peer(ConnectBefore(*address, deadline));
    // Only an instance of this user may hear what we ask.
    if (peer.Get() < 0 || PeerUser(peer.Get()) != ::geteuid())
        return false;
    if (!WriteAll(peer.Get(), RequestLine(message), deadline))
        return false;
    LineReader reader(peer.Get());
    const auto answer = reader.Next(deadline);
    // Past the deadline we have given up: closing unconfirmed drops the request.
    if (answer != kAcknowledgement || Clock::now() >= deadline)
        return false;
    return WriteAll(peer.Get(), kConfirmation, deadline);
}

} // namespace malvory
