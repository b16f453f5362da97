#include "platform/InstanceChannel.h"

#include "common/Text.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

namespace malvory {
namespace {

namespace fs = std::filesystem;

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

    // Connects and writes the bytes as a client that is not SendToInstance would; returns the reply.
    std::string RawExchange(const std::string& bytes)
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, socket.c_str());
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // The channel may hang up before reading everything; that must not end the test with SIGPIPE.
        static_cast<void>(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL));
        ::shutdown(fd, SHUT_WR);
        char reply[16] = {};
        const ssize_t got = ::read(fd, reply, sizeof reply - 1);
        ::close(fd);
        return got > 0 ? std::string(reply, static_cast<size_t>(got)) : std::string();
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

    // The socket goes with the instance; nobody answers afterwards.
    first.channel.reset();
    EXPECT_FALSE(fs::exists(fs::symlink_status(socket)));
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
    EXPECT_EQ(RawExchange("record\n"), "ok\n");
    EXPECT_EQ(received.WaitFor(2), (std::vector{InstanceMessage::Show, InstanceMessage::Record}));
}

TEST_F(InstanceChannelTest, StaleSocketOfACrashedInstanceIsReplacedOtherEntriesAreNot)
{
    {
        // A socket bound and never listened on, then abandoned: what a killed instance leaves.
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

} // namespace
} // namespace malvory
