/*
 * Tests the single-instance channel: claiming an address, finding that another instance holds it,
 * and sending it messages over a named pipe. It also checks how the instance treats clients that
 * stay silent, leave a request unconfirmed or ask for something unknown. Messages arrive on the
 * channel's own thread, so Received collects them under a mutex and waits for them with a
 * deadline. Each test takes a fresh address from UniqueAddress, and the pipe's path is that
 * address under the local pipe namespace.
 */
#include "platform/InstanceChannel.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace malvory {
namespace {

using namespace std::chrono_literals;

// What the channel's thread delivered, waited for with a deadline.
class Received {
public:
    // The handler captures this, so a Received must outlive any channel it is given to.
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
        // Waits at most 5 s. On timeout it returns whatever has arrived, and the caller's
        // comparison reports the shortfall.
        m_changed.wait_for(lock, 5s, [&] { return m_messages.size() >= count; });
        return m_messages;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<InstanceMessage> m_messages;
};

// A name of this test's own, so that tests running side by side never meet.
std::wstring UniqueAddress()
{
    // The process id and tick count keep names apart across processes, and the counter keeps two
    // calls within one tick apart.
    static int counter = 0;
    return L"malvory-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount64()) + L"-" +
           std::to_wstring(++counter);
}

TEST(WindowsInstanceChannelTest, TheAddressNamesTheUserAndTheSession)
{
    const std::wstring address = UserInstanceAddress();
    EXPECT_EQ(address.rfind(L"malvory-S-1-", 0), 0u) << "the user's SID";
    EXPECT_EQ(address.find_first_of(L"\\/"), std::wstring::npos) << "a name in one namespace, no path";
}

TEST(WindowsInstanceChannelTest, MessagesArriveAndASecondClaimFindsTheFirst)
{
    const std::wstring address = UniqueAddress();
    Received received;
    InstanceClaim claim = ClaimInstance(address, received.Handler());
    ASSERT_EQ(claim.outcome, InstanceClaim::Outcome::Claimed);
    ASSERT_TRUE(claim.channel);

    Received other;
    const InstanceClaim second = ClaimInstance(address, other.Handler());
    EXPECT_EQ(second.outcome, InstanceClaim::Outcome::AnotherRuns);
    EXPECT_FALSE(second.channel);

    EXPECT_TRUE(SendToInstance(address, InstanceMessage::Record));
    EXPECT_TRUE(SendToInstance(address, InstanceMessage::Show));
    // Both messages must arrive in the order they were sent.
    EXPECT_EQ(received.WaitFor(2), (std::vector{InstanceMessage::Record, InstanceMessage::Show}));

    // Once the instance has gone, the name is free and nobody answers there.
    claim.channel.reset();
    EXPECT_FALSE(SendToInstance(address, InstanceMessage::Show));
    const InstanceClaim again = ClaimInstance(address, other.Handler());
    EXPECT_EQ(again.outcome, InstanceClaim::Outcome::Claimed);
}

TEST(WindowsInstanceChannelTest, NobodyListeningIsAnAnswerAtOnce)
{
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(SendToInstance(UniqueAddress(), InstanceMessage::Record));
    // An empty address also counts as nobody listening.
    EXPECT_FALSE(SendToInstance(L"", InstanceMessage::Record));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << "no deadline is waited out for nobody";
}

TEST(WindowsInstanceChannelTest, ASilentOrUnknownClientNeitherHoldsTheInstanceNorIsObeyed)
{
    const std::wstring address = UniqueAddress();
    Received received;
    const InstanceClaim claim = ClaimInstance(address, received.Handler());
    ASSERT_EQ(claim.outcome, InstanceClaim::Outcome::Claimed);
    const std::wstring pipe = L"\\\\.\\pipe\\" + address;

    // Connects and never writes: the instance gives up on it and serves the next one.
    const HANDLE silent =
        CreateFileW(pipe.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(silent, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(SendToInstance(address, InstanceMessage::Show));
    CloseHandle(silent);

    // Asks and never confirms; then asks something unknown.
    for (const char* request : {"record\n", "open everything\n"}) {
        const HANDLE client =
            CreateFileW(pipe.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        // When the pipe is busy, the test waits up to 3 s for it and skips this request.
        if (client == INVALID_HANDLE_VALUE) {
            ASSERT_TRUE(WaitNamedPipeW(pipe.c_str(), 3000));
            continue;
        }
        DWORD written = 0;
        WriteFile(client, request, static_cast<DWORD>(std::string(request).size()), &written, nullptr);
        char reply[8] = {};
        DWORD got = 0;
        // Reads up to 3 bytes of reply, then closes without answering, so the request stays
        // unconfirmed.
        ReadFile(client, reply, 3, &got, nullptr);
        CloseHandle(client);
    }
    // Only Show and this Record may have arrived. Neither raw request was carried out.
    EXPECT_TRUE(SendToInstance(address, InstanceMessage::Record));
    EXPECT_EQ(received.WaitFor(2), (std::vector{InstanceMessage::Show, InstanceMessage::Record}))
        << "only the confirmed requests are carried out";
}

} // namespace
} // namespace malvory
