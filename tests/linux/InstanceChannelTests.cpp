#include "platform/InstanceChannel.h"

#include "common/Text.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// While set, listen() waits first: an instance caught between binding its socket and listening on it.
std::atomic<bool> g_slowListen{false};

extern "C" int listen(int fd, int backlog)
{
    using Listen = int (*)(int, int);
    static const auto next = reinterpret_cast<Listen>(::dlsym(RTLD_NEXT, "listen"));
    if (g_slowListen)
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
    return next(fd, backlog);
}

namespace malvory {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

sockaddr_un AddressOf(const fs::path& path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    return address;
}

// A client written by hand, as one that is not SendToInstance would behave.
class RawClient {
public:
    explicit RawClient(const fs::path& socket) : m_fd(::socket(AF_UNIX, SOCK_STREAM, 0))
    {
        const sockaddr_un address = AddressOf(socket);
        EXPECT_EQ(::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }
    ~RawClient() { Close(); }
    // The channel may hang up before reading everything; that must not end the test with SIGPIPE.
    bool Send(const std::string& bytes)
    {
        return ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }
    void EndWriting() { ::shutdown(m_fd, SHUT_WR); }
    // What arrives until the channel has said a line or hung up.
    std::string Reply()
    {
        std::string reply;
        char byte;
        while (reply.find('\n') == std::string::npos && ::read(m_fd, &byte, 1) == 1)
            reply.push_back(byte);
        return reply;
    }
    void Close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

// What the channel's thread delivered, waited for with a deadline.
class Received {
public:
    InstanceChannel::Handler Handler()
    {
        return [this](InstanceMessage message) {
            std::lock_guard lock(m_mutex);
            m_messages.push_back(message);
            m_changed.notify_all();
        };
    }
    std::vector<InstanceMessage> WaitFor(size_t count)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_messages.size() >= count; });
        return m_messages;
    }
    std::vector<InstanceMessage> Now()
    {
        std::lock_guard lock(m_mutex);
        return m_messages;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<InstanceMessage> m_messages;
};

class InstanceChannelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("malvory-channel-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        socket = folder / "malvory.socket";
    }
    void TearDown() override { fs::remove_all(folder); }

    std::wstring Path() const { return DecodeFileName(socket.string()); }

    // Connects, writes the bytes and ends writing; returns the reply.
    std::string RawExchange(const std::string& bytes)
    {
        RawClient client(socket);
        client.Send(bytes);
        client.EndWriting();
        return client.Reply();
    }

    fs::path folder;
    fs::path socket;
};

TEST_F(InstanceChannelTest, FirstClaimListensSecondFindsItAndMessagesArrive)
{
    Received received;
    InstanceClaim first = ClaimInstance(Path(), received.Handler());
    ASSERT_EQ(first.outcome, InstanceClaim::Outcome::Claimed);
    ASSERT_TRUE(first.channel);
    struct stat info;
    ASSERT_EQ(::lstat(socket.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    Received other;
    const InstanceClaim second = ClaimInstance(Path(), other.Handler());
    EXPECT_EQ(second.outcome, InstanceClaim::Outcome::AnotherRuns);
    EXPECT_FALSE(second.channel);

    EXPECT_TRUE(SendToInstance(Path(), InstanceMessage::Record));
    EXPECT_TRUE(SendToInstance(Path(), InstanceMessage::Show));
    EXPECT_TRUE(SendToInstance(Path(), InstanceMessage::Record));
    EXPECT_EQ(received.WaitFor(3),
              (std::vector{InstanceMessage::Record, InstanceMessage::Show, InstanceMessage::Record}));
    EXPECT_TRUE(other.Now().empty());

    // The socket and its lock file go with the instance; nobody answers afterwards.
    EXPECT_TRUE(fs::is_regular_file(socket.string() + ".lock"));
    first.channel.reset();
    EXPECT_FALSE(fs::exists(fs::symlink_status(socket)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(socket.string() + ".lock")));
    EXPECT_FALSE(SendToInstance(Path(), InstanceMessage::Show));
}

TEST_F(InstanceChannelTest, UnknownMessagesAreIgnoredAndTheChannelKeepsServing)
{
    Received received;
    InstanceClaim claim = ClaimInstance(Path(), received.Handler());
    ASSERT_EQ(claim.outcome, InstanceClaim::Outcome::Claimed);
    const char* unknown[] = {"quit\n", "Record\n", "record now\n", " show\n", "", "show", "x"};
    for (const char* bytes : unknown) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(RawExchange(bytes), bytes == std::string("show") ? "ok\n" : "");
    }
    // A line far too long is cut off, not read without end.
    EXPECT_EQ(RawExchange(std::string(100000, 'r')), "");
    // None of those confirmed; this one does.
    RawClient client(socket);
    client.Send("record\n");
    EXPECT_EQ(client.Reply(), "ok\n");
    EXPECT_TRUE(client.Send("go\n"));
    EXPECT_EQ(received.WaitFor(1), std::vector{InstanceMessage::Record});
}

TEST_F(InstanceChannelTest, StaleSocketOfACrashedInstanceIsReplacedOtherEntriesAreNot)
{
    {
        // A socket bound and never listened on, then abandoned, and its lock file: what a killed instance
        // leaves.
        std::ofstream(socket.string() + ".lock") << "";
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, socket.c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    EXPECT_FALSE(SendToInstance(Path(), InstanceMessage::Show));
    Received received;
    InstanceClaim claim = ClaimInstance(Path(), received.Handler());
    ASSERT_EQ(claim.outcome, InstanceClaim::Outcome::Claimed);
    EXPECT_TRUE(SendToInstance(Path(), InstanceMessage::Show));
    claim.channel.reset();

    // A regular file at the path is somebody's data: it stays and no channel is made.
    std::ofstream(socket) << "keep";
    const InstanceClaim refused = ClaimInstance(Path(), received.Handler());
    EXPECT_EQ(refused.outcome, InstanceClaim::Outcome::Unavailable);
    EXPECT_TRUE(fs::is_regular_file(socket));
    // A path too long for a socket address.
    EXPECT_EQ(ClaimInstance(Path() + std::wstring(200, L'x'), received.Handler()).outcome,
              InstanceClaim::Outcome::Unavailable);
}

TEST_F(InstanceChannelTest, AnotherUsersProcessIsRefusedEvenWhenTheSocketLetsItIn)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as a second user";
    Received received;
    InstanceClaim claim = ClaimInstance(Path(), received.Handler());
    ASSERT_EQ(claim.outcome, InstanceClaim::Outcome::Claimed);
    // Opened up on purpose, so that only the peer's credentials stand in the way.
    fs::permissions(folder, fs::perms::all);
    fs::permissions(socket, fs::perms::all);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        ::_exit(SendToInstance(Path(), InstanceMessage::Record) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the message was taken; 3: could not become another user";
    // The same request from this user still goes through, and is the only one delivered.
    EXPECT_TRUE(SendToInstance(Path(), InstanceMessage::Show));
    EXPECT_EQ(received.WaitFor(1), std::vector{InstanceMessage::Show});
}

// Every way a client can go before confirming: its request is carried out only when it confirmed in time.
TEST_F(InstanceChannelTest, RequestIsCarriedOutOnlyWhenItsClientConfirmsInTime)
{
    struct Row {
        const char* name;
        std::function<void(RawClient&)> play;
        bool carriedOut;
    };
    const Row rows[] = {
        {"confirms at once",
         [](RawClient& client) {
             client.Send("record\n");
             EXPECT_EQ(client.Reply(), "ok\n");
             EXPECT_TRUE(client.Send("go\n"));
         },
         true},
        {"gives up after the answer",
         [](RawClient& client) {
             client.Send("record\n");
             EXPECT_EQ(client.Reply(), "ok\n");
         },
         false},
        {"confirms in part",
         [](RawClient& client) {
             client.Send("record\n");
             EXPECT_EQ(client.Reply(), "ok\n");
             client.Send("g");
         },
         false},
        {"confirms after the channel's second",
         [](RawClient& client) {
             client.Send("record\n");
             EXPECT_EQ(client.Reply(), "ok\n");
             std::this_thread::sleep_for(1500ms);
             EXPECT_FALSE(client.Send("go\n"));
         },
         false},
        {"asks one byte at a time",
         [](RawClient& client) {
             for (const char byte : std::string("record\n")) {
                 if (!client.Send(std::string(1, byte)))
                     break;
                 std::this_thread::sleep_for(300ms);
             }
             EXPECT_EQ(client.Reply(), "");
             client.Send("go\n");
         },
         false},
    };
    Received received;
    InstanceClaim claim = ClaimInstance(Path(), received.Handler());
    ASSERT_EQ(claim.outcome, InstanceClaim::Outcome::Claimed);
    std::vector<InstanceMessage> expected;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        {
            RawClient client(socket);
            row.play(client);
        }
        if (row.carriedOut)
            expected.push_back(InstanceMessage::Record);
        // Peers are served in turn: once this one is delivered, the row's client has been decided.
        EXPECT_TRUE(SendToInstance(Path(), InstanceMessage::Show));
        expected.push_back(InstanceMessage::Show);
        EXPECT_EQ(received.WaitFor(expected.size()), expected);
    }
}

TEST_F(InstanceChannelTest, PeerDrippingBytesHoldsTheChannelForASecondAtMost)
{
    Received received;
    InstanceClaim claim = ClaimInstance(Path(), received.Handler());
    ASSERT_EQ(claim.outcome, InstanceClaim::Outcome::Claimed);
    std::atomic<bool> stop{false};
    std::thread dripper([&] {
        RawClient client(socket);
        for (int i = 0; i < 40 && !stop && client.Send("r"); ++i)
            std::this_thread::sleep_for(300ms);
    });
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(SendToInstance(Path(), InstanceMessage::Record));
    stop = true;
    dripper.join();
    EXPECT_EQ(received.WaitFor(1), std::vector{InstanceMessage::Record});
}

// A stand-in for the instance in a process of its own, as another user when asked: it listens at the path,
// plays its part with one client and reports what that client wrote.
class FakeInstance {
public:
    FakeInstance(const fs::path& socket, int backlog, std::function<void(int peer)> play, uid_t user)
    {
        int ready[2];
        int heard[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(heard), 0);
        m_child = ::fork();
        if (m_child == 0) {
            ::close(ready[0]);
            ::close(heard[0]);
            if (user != ::geteuid() && (::setgid(user) != 0 || ::setuid(user) != 0))
                ::_exit(3);
            const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const sockaddr_un address = AddressOf(socket);
            if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
                ::listen(listener, backlog) != 0)
                ::_exit(4);
            ::close(ready[1]);
            if (!play) {
                ::pause();
                ::_exit(0);
            }
            const int peer = ::accept(listener, nullptr, nullptr);
            play(peer);
            // Whatever the client wrote, until it hangs up.
            char byte;
            pollfd entry = {peer, POLLIN, 0};
            while (::poll(&entry, 1, 10000) == 1 && ::read(peer, &byte, 1) == 1)
                static_cast<void>(::write(heard[1], &byte, 1));
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(heard[1]);
        m_heard = heard[0];
        char byte;
        static_cast<void>(::read(ready[0], &byte, 1));
        ::close(ready[0]);
    }
    ~FakeInstance()
    {
        ::kill(m_child, SIGKILL);
        ::waitpid(m_child, nullptr, 0);
        ::close(m_heard);
    }
    // What the client wrote; call once the client is done.
    std::string Heard()
    {
        std::string text;
        char byte;
        while (::read(m_heard, &byte, 1) == 1)
            text.push_back(byte);
        return text;
    }

private:
    pid_t m_child = -1;
    int m_heard = -1;
};

void Drip(int peer, const std::string& bytes, std::chrono::milliseconds pause)
{
    for (const char byte : bytes) {
        if (::send(peer, &byte, 1, MSG_NOSIGNAL) != 1)
            return;
        std::this_thread::sleep_for(pause);
    }
}

TEST_F(InstanceChannelTest, ClientGivesUpWithinItsDeadlineAndTalksOnlyToItsOwnUser)
{
    // Becoming another user needs root; without it that row is left out.
    const uid_t kNoOtherUser = static_cast<uid_t>(-1);
    const uid_t otherUser = ::geteuid() == 0 ? 65534u : kNoOtherUser;
    struct Row {
        const char* name;
        int backlog;
        std::function<void(int)> play;
        uid_t user;
        bool taken;
        const char* heard;
    };
    const Row rows[] = {
        {"answers one byte at a time", 8, [](int peer) { Drip(peer, "ok\n", 500ms); }, ::geteuid(), true, "show\ngo\n"},
        {"never answers", 8, [](int) { std::this_thread::sleep_for(15s); }, ::geteuid(), false, nullptr},
        {"answers without end", 8, [](int peer) { Drip(peer, "o" + std::string(100, 'k'), 400ms); }, ::geteuid(), false,
         nullptr},
        {"never takes a connection", 0, nullptr, ::geteuid(), false, nullptr},
        // Another user listening in a shared folder hears nothing at all.
        {"is another user", 8, [](int peer) { Drip(peer, "ok\n", 0ms); }, otherUser, false, ""},
    };
    fs::permissions(folder, fs::perms::all | fs::perms::sticky_bit);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.user == kNoOtherUser)
            continue;
        fs::remove(socket);
        FakeInstance fake(socket, row.backlog, row.play, row.user);
        std::vector<int> queued;
        if (!row.play) {
            // Fill the queue of connections that the stand-in never takes.
            for (int i = 0; i < 64; ++i) {
                const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
                const sockaddr_un address = AddressOf(socket);
                queued.push_back(fd);
                if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
                    break;
            }
        }
        auto sent = std::async(std::launch::async, [&] { return SendToInstance(Path(), InstanceMessage::Show); });
        // Its deadline is a few seconds; far longer means it waits on the peer's pace.
        ASSERT_EQ(sent.wait_for(12s), std::future_status::ready) << "still waiting";
        EXPECT_EQ(sent.get(), row.taken);
        for (const int fd : queued)
            ::close(fd);
        if (row.heard) {
            EXPECT_EQ(fake.Heard(), row.heard);
        }
    }
}

TEST_F(InstanceChannelTest, InstanceBetweenBindAndListenIsNotTakenForStale)
{
    int outcome[2];
    int hold[2];
    ASSERT_EQ(::pipe(outcome), 0);
    ASSERT_EQ(::pipe(hold), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(hold[1]);
        g_slowListen = true;
        InstanceClaim claim = ClaimInstance(Path(), [](InstanceMessage) {});
        const char code = static_cast<char>(claim.outcome);
        static_cast<void>(::write(outcome[1], &code, 1));
        char byte;
        static_cast<void>(::read(hold[0], &byte, 1));
        ::_exit(0);
    }
    ::close(outcome[1]);
    ::close(hold[0]);
    // The first start has bound its socket and not yet listened.
    for (int i = 0; i < 500 && !fs::exists(fs::symlink_status(socket)); ++i)
        std::this_thread::sleep_for(5ms);
    Received received;
    const InstanceClaim second = ClaimInstance(Path(), received.Handler());
    EXPECT_EQ(second.outcome, InstanceClaim::Outcome::AnotherRuns);
    char code = -1;
    EXPECT_EQ(::read(outcome[0], &code, 1), 1);
    EXPECT_EQ(code, static_cast<char>(InstanceClaim::Outcome::Claimed));
    // The first one's socket is still the one that answers.
    EXPECT_TRUE(SendToInstance(Path(), InstanceMessage::Show));
    EXPECT_TRUE(received.Now().empty());
    ::close(hold[1]);
    ::close(outcome[0]);
    ::waitpid(child, nullptr, 0);
}

} // namespace
} // namespace malvory
