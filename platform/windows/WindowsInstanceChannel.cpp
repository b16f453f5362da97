// One instance per user and session on Windows: a named mutex in the session's own namespace claims the name,
// and a named pipe that only this user's processes on this machine may open carries the messages.
#include "platform/InstanceChannel.h"
#include "platform/InstanceProtocol.h"

#include <windows.h>

#include <sddl.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace malvory {

namespace {

using Clock = std::chrono::steady_clock;
using namespace instance_protocol;

struct HandleCloser {
    void operator()(HANDLE handle) const
    {
        if (handle && handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
};
using Handle = std::unique_ptr<void, HandleCloser>;

Handle Owned(HANDLE handle)
{
    return Handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

DWORD MillisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<DWORD>(left);
}

// The user of a process's token as a string ("S-1-5-21-..."); empty when it cannot be read.
std::wstring UserOfProcess(HANDLE process)
{
    HANDLE rawToken = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &rawToken))
        return {};
    const Handle token(rawToken);
    DWORD size = 0;
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    if (size == 0)
        return {};
    auto buffer = std::make_unique<unsigned char[]>(size);
    if (!GetTokenInformation(token.get(), TokenUser, buffer.get(), size, &size))
        return {};
    LPWSTR text = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.get())->User.Sid, &text))
        return {};
    std::wstring sid(text);
    LocalFree(text);
    return sid;
}

std::wstring OwnUser()
{
    return UserOfProcess(GetCurrentProcess());
}

// Whether the process runs as the same user as we do.
bool SameUser(ULONG processId)
{
    const Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process)
        return false;
    const std::wstring theirs = UserOfProcess(process.get());
    return !theirs.empty() && theirs == OwnUser();
}

// An access list that admits this user alone, protected from the inherited entries.
class OwnUserOnly {
public:
    OwnUserOnly()
    {
        const std::wstring sid = OwnUser();
        if (sid.empty())
            return;
        const std::wstring sddl = L"D:P(A;;GA;;;" + sid + L")";
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
            return;
        m_descriptor = descriptor;
        m_attributes.nLength = sizeof m_attributes;
        m_attributes.lpSecurityDescriptor = descriptor;
        m_attributes.bInheritHandle = FALSE;
    }
    ~OwnUserOnly() { LocalFree(m_descriptor); }
    OwnUserOnly(const OwnUserOnly&) = delete;
    OwnUserOnly& operator=(const OwnUserOnly&) = delete;

    SECURITY_ATTRIBUTES* Attributes() { return m_descriptor ? &m_attributes : nullptr; }

private:
    PSECURITY_DESCRIPTOR m_descriptor = nullptr;
    SECURITY_ATTRIBUTES m_attributes = {};
};

// One overlapped read or write that ends by the deadline; false when it failed or the deadline passed (the
// operation is then cancelled).
bool Transfer(HANDLE pipe, bool write, char* bytes, DWORD size, DWORD& done, Clock::time_point deadline)
{
    const Handle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!event)
        return false;
    OVERLAPPED overlapped = {};
    overlapped.hEvent = event.get();
    done = 0;
    const BOOL finished =
        write ? WriteFile(pipe, bytes, size, nullptr, &overlapped) : ReadFile(pipe, bytes, size, nullptr, &overlapped);
    if (!finished && GetLastError() != ERROR_IO_PENDING)
        return false;
    if (!finished && WaitForSingleObject(event.get(), MillisecondsLeft(deadline)) != WAIT_OBJECT_0) {
        CancelIoEx(pipe, &overlapped);
        GetOverlappedResult(pipe, &overlapped, &done, TRUE);
        return false;
    }
    return GetOverlappedResult(pipe, &overlapped, &done, FALSE) != FALSE;
}

bool WriteAll(HANDLE pipe, std::string_view bytes, Clock::time_point deadline)
{
    std::string copy(bytes);
    DWORD offset = 0;
    while (offset < copy.size()) {
        DWORD put = 0;
        if (!Transfer(pipe, true, copy.data() + offset, static_cast<DWORD>(copy.size() - offset), put, deadline) ||
            put == 0)
            return false;
        offset += put;
    }
    return true;
}

// Reads one line, line feed included, byte by byte so that nothing past it is taken; nothing at the deadline,
// at the end of the stream or past kMaxMessageBytes.
std::optional<std::string> ReadLine(HANDLE pipe, Clock::time_point deadline)
{
    std::string line;
    while (line.size() < kMaxMessageBytes) {
        char byte = 0;
        DWORD got = 0;
        if (!Transfer(pipe, false, &byte, 1, got, deadline) || got != 1)
            return std::nullopt;
        line.push_back(byte);
        if (byte == '\n')
            return line;
    }
    return std::nullopt;
}

// What lies in the pipe already, without waiting: the client's confirmation written as we gave up on it.
std::optional<std::string> WaitingLine(HANDLE pipe)
{
    char bytes[kMaxMessageBytes];
    DWORD available = 0;
    if (!PeekNamedPipe(pipe, bytes, sizeof bytes, &available, nullptr, nullptr) || available == 0)
        return std::nullopt;
    std::string line(bytes, available);
    return line.find('\n') == line.size() - 1 ? std::optional<std::string>(line) : std::nullopt;
}

std::wstring MutexName(const std::wstring& address)
{
    return L"Local\\" + address;
}

std::wstring PipeName(const std::wstring& address)
{
    return L"\\\\.\\pipe\\" + address;
}

class WindowsInstanceChannel final : public InstanceChannel {
public:
    WindowsInstanceChannel(Handle mutex, Handle pipe, Handler handler)
        : m_mutex(std::move(mutex)), m_pipe(std::move(pipe)), m_handler(std::move(handler)),
          m_stop(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        m_thread = std::thread([this] { Serve(); });
    }

    ~WindowsInstanceChannel() override
    {
        SetEvent(m_stop.get());
        m_thread.join();
        // The pipe goes before the name is given up.
        m_pipe.reset();
        m_mutex.reset();
    }

private:
    void Serve()
    {
        const Handle connected(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!connected || !m_stop)
            return;
        for (;;) {
            OVERLAPPED overlapped = {};
            overlapped.hEvent = connected.get();
            ResetEvent(connected.get());
            bool peer = ConnectNamedPipe(m_pipe.get(), &overlapped) != FALSE;
            if (!peer) {
                const DWORD error = GetLastError();
                if (error == ERROR_PIPE_CONNECTED) {
                    peer = true;
                } else if (error == ERROR_IO_PENDING) {
                    const HANDLE events[] = {connected.get(), m_stop.get()};
                    const DWORD woken = WaitForMultipleObjects(2, events, FALSE, INFINITE);
                    if (woken != WAIT_OBJECT_0) {
                        CancelIoEx(m_pipe.get(), &overlapped);
                        DWORD ignored = 0;
                        GetOverlappedResult(m_pipe.get(), &overlapped, &ignored, TRUE);
                        return;
                    }
                    DWORD ignored = 0;
                    peer = GetOverlappedResult(m_pipe.get(), &overlapped, &ignored, FALSE) != FALSE;
                } else if (error != ERROR_NO_DATA) {
                    // ERROR_NO_DATA: a client came and went; anything else leaves the pipe unusable.
                    return;
                }
            }
            if (peer)
                Answer();
            // The same pipe serves the next client, so that the name stays ours in between.
            DisconnectNamedPipe(m_pipe.get());
            if (WaitForSingleObject(m_stop.get(), 0) == WAIT_OBJECT_0)
                return;
        }
    }

    void Answer()
    {
        const HANDLE pipe = m_pipe.get();
        const auto deadline = Clock::now() + kPeerDeadline;
        // The pipe's access list keeps other users out; the client's token is the second lock.
        ULONG client = 0;
        if (!GetNamedPipeClientProcessId(pipe, &client) || !SameUser(client))
            return;
        const auto line = ReadLine(pipe, deadline);
        const auto message = line ? ParseRequest(*line) : std::nullopt;
        if (!message || !WriteAll(pipe, kAcknowledgement, deadline))
            return;
        auto confirmation = ReadLine(pipe, deadline);
        if (!confirmation)
            confirmation = WaitingLine(pipe);
        if (confirmation == kConfirmation)
            m_handler(*message);
    }

    Handle m_mutex;
    Handle m_pipe;
    Handler m_handler;
    Handle m_stop;
    std::thread m_thread;
};

} // namespace

std::wstring UserInstanceAddress()
{
    const std::wstring sid = OwnUser();
    DWORD session = 0;
    if (sid.empty() || !ProcessIdToSessionId(GetCurrentProcessId(), &session))
        return {};
    // Pipe names are machine-wide; the session keeps two logons of one user apart, as the mutex's namespace does.
    return L"malvory-" + sid + L"-" + std::to_wstring(session);
}

InstanceClaim ClaimInstance(const std::wstring& address, InstanceChannel::Handler handler)
{
    if (address.empty())
        return {};
    OwnUserOnly security;
    if (!security.Attributes())
        return {};
    // The mutex's existence is the claim; nobody needs to own it.
    Handle mutex(CreateMutexW(security.Attributes(), FALSE, MutexName(address).c_str()));
    const DWORD created = GetLastError();
    if (mutex && created == ERROR_ALREADY_EXISTS)
        return {InstanceClaim::Outcome::AnotherRuns, nullptr};
    // A mutex of that name that we may not open is another user's: no channel then.
    if (!mutex)
        return {};
    // The first instance of the name, or none: a pipe of that name made by anyone else is not ours to serve.
    Handle pipe(Owned(CreateNamedPipeW(
        PipeName(address).c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
        static_cast<DWORD>(kMaxMessageBytes), static_cast<DWORD>(kMaxMessageBytes), 0, security.Attributes())));
    if (!pipe)
        return {};
    InstanceClaim claim;
    claim.outcome = InstanceClaim::Outcome::Claimed;
    claim.channel = std::make_unique<WindowsInstanceChannel>(std::move(mutex), std::move(pipe), std::move(handler));
    return claim;
}

bool SendToInstance(const std::wstring& address, InstanceMessage message)
{
    const auto deadline = Clock::now() + kClientDeadline;
    if (address.empty())
        return false;
    const std::wstring name = PipeName(address);
    Handle pipe;
    for (;;) {
        // Identification only: the instance may learn who asks, never act as us.
        pipe = Owned(CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
        if (pipe)
            break;
        // Busy with another client: wait for it, within our own deadline.
        if (GetLastError() != ERROR_PIPE_BUSY)
            return false;
        const DWORD left = MillisecondsLeft(deadline);
        if (left == 0)
            return false;
        if (!WaitNamedPipeW(name.c_str(), left))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Only an instance of this user may hear what we ask.
    ULONG server = 0;
    if (!GetNamedPipeServerProcessId(pipe.get(), &server) || !SameUser(server))
        return false;
    // Windows lets the process that has the user's last input hand the foreground on: the instance raises its
    // window itself.
    AllowSetForegroundWindow(server);
    if (!WriteAll(pipe.get(), RequestLine(message), deadline))
        return false;
    const auto answer = ReadLine(pipe.get(), deadline);
    // Past the deadline we have given up: closing unconfirmed drops the request.
    if (answer != kAcknowledgement || Clock::now() >= deadline)
        return false;
    return WriteAll(pipe.get(), kConfirmation, deadline);
}

} // namespace malvory
