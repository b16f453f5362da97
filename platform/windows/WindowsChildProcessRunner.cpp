#include "platform/windows/WindowsChildProcessRunner.h"

#include "common/Text.h"
#include "platform/windows/WindowsPathLookup.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace malvory {

namespace {

class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    ~Handle() { Reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    HANDLE Get() const { return m_handle; }
    HANDLE* Receive() { return &m_handle; }
    void Reset()
    {
        if (m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
        m_handle = nullptr;
    }

private:
    HANDLE m_handle = nullptr;
};

// A path as typed when it names a folder, else a bare name looked up in PATH's folders alone (as on
// Linux, never the current folder), with ".exe" added when it has no extension. Empty when not found.
std::wstring ResolveProgram(const std::wstring& name)
{
    if (!IsBareName(name))
        return GetFileAttributesW(name.c_str()) == INVALID_FILE_ATTRIBUTES ? std::wstring() : name;
    return FindProgramOnPath(name);
}

struct OutputReader {
    HANDLE pipe;
    size_t limit;
    std::string output;
    bool overflowed;
};

// Reads the child's output to its end, or until it passes the limit.
DWORD WINAPI ReadOutput(void* context)
{
    auto& reader = *static_cast<OutputReader*>(context);
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(reader.pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        reader.output.append(buffer, got);
        if (reader.output.size() > reader.limit) {
            reader.output.resize(reader.limit + 1);
            reader.overflowed = true;
            break;
        }
    }
    return 0;
}

} // namespace

std::wstring QuoteWindowsArgument(const std::wstring& argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (const wchar_t character : argument) {
        if (character == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count as escapes only before a quote.
        quoted.append(character == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted.push_back(character);
    }
    // The closing quote follows: the backslashes before it are doubled.
    quoted.append(backslashes * 2, L'\\');
    quoted.push_back(L'"');
    return quoted;
}

std::unique_ptr<ChildProcessRunner> CreateChildProcessRunner()
{
    return std::make_unique<WindowsChildProcessRunner>();
}

ChildOutcome WindowsChildProcessRunner::Run(const std::string& program, const std::vector<std::string>& arguments,
                                            const std::string& input, std::chrono::milliseconds limit,
                                            std::size_t outputLimit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const std::wstring path = ResolveProgram(DecodeUtf8(program));
    if (path.empty())
        return {ChildOutcome::Kind::NotStarted, ERROR_FILE_NOT_FOUND, {}};

    std::wstring commandLine = QuoteWindowsArgument(DecodeUtf8(program));
    for (const auto& argument : arguments)
        commandLine += L" " + QuoteWindowsArgument(DecodeUtf8(argument));

    // Only the child's ends are inherited; the input pipe holds the whole input, so writing it never waits on
    // the child.
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    Handle inputOurs;
    Handle inputChild;
    if (!CreatePipe(inputChild.Receive(), inputOurs.Receive(), &inheritable,
                    static_cast<DWORD>(std::max<size_t>(input.size() + 1, 4096))) ||
        !SetHandleInformation(inputOurs.Get(), HANDLE_FLAG_INHERIT, 0))
        return {ChildOutcome::Kind::NotStarted, static_cast<int>(GetLastError()), {}};
    Handle outputOurs;
    Handle outputChild;
    if (!CreatePipe(outputOurs.Receive(), outputChild.Receive(), &inheritable, 0) ||
        !SetHandleInformation(outputOurs.Get(), HANDLE_FLAG_INHERIT, 0))
        return {ChildOutcome::Kind::NotStarted, static_cast<int>(GetLastError()), {}};
    Handle nothing(CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING,
                               0, nullptr));
    if (nothing.Get() == INVALID_HANDLE_VALUE)
        return {ChildOutcome::Kind::NotStarted, static_cast<int>(GetLastError()), {}};

    // Exactly these handles reach the child, whatever else this process has made inheritable.
    HANDLE inherited[] = {inputChild.Get(), outputChild.Get(), nothing.Get()};
    SIZE_T attributeSize = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &attributeSize);
    std::string attributeStorage(attributeSize, '\0');
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributeStorage.data());
    if (!InitializeProcThreadAttributeList(attributes, 1, 0, &attributeSize))
        return {ChildOutcome::Kind::NotStarted, static_cast<int>(GetLastError()), {}};
    const bool listed = UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                                  sizeof inherited, nullptr, nullptr) != 0;

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = inputChild.Get();
    startup.StartupInfo.hStdOutput = outputChild.Get();
    startup.StartupInfo.hStdError = nothing.Get();
    startup.lpAttributeList = listed ? attributes : nullptr;
    PROCESS_INFORMATION started{};
    const BOOL created =
        CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                       CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT | (listed ? EXTENDED_STARTUPINFO_PRESENT : 0),
                       nullptr, nullptr, &startup.StartupInfo, &started);
    const DWORD startError = GetLastError();
    DeleteProcThreadAttributeList(attributes);
    if (!created)
        return {ChildOutcome::Kind::NotStarted, static_cast<int>(startError), {}};
    Handle process(started.hProcess);
    CloseHandle(started.hThread);
    inputChild.Reset();
    outputChild.Reset();
    nothing.Reset();

    // The output is read on a thread of its own while this one feeds the input and waits for the exit.
    OutputReader reader{outputOurs.Get(), outputLimit, {}, false};
    Handle readerThread(CreateThread(nullptr, 0, ReadOutput, &reader, 0, nullptr));
    if (readerThread.Get() == nullptr) {
        const DWORD threadError = GetLastError();
        TerminateProcess(process.Get(), 1);
        WaitForSingleObject(process.Get(), INFINITE);
        return {ChildOutcome::Kind::NotStarted, static_cast<int>(threadError), {}};
    }

    DWORD written = 0;
    size_t sent = 0;
    // A child that stops reading gets no more; its exit still ends the wait.
    while (sent < input.size() &&
           WriteFile(inputOurs.Get(), input.data() + sent, static_cast<DWORD>(input.size() - sent), &written, nullptr))
        sent += written;
    inputOurs.Reset();

    auto left = [&] {
        const auto rest =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        return rest <= 0 ? DWORD(0) : rest >= INFINITE ? INFINITE - 1 : static_cast<DWORD>(rest);
    };
    // The reader ends at the output's end, which comes with the child's exit, or past the limit.
    auto finishReader = [&] {
        if (WaitForSingleObject(readerThread.Get(), 1000) != WAIT_OBJECT_0) {
            // A descendant still holds the output open.
            CancelSynchronousIo(readerThread.Get());
            WaitForSingleObject(readerThread.Get(), INFINITE);
        }
    };
    auto end = [&](ChildOutcome::Kind kind) {
        TerminateProcess(process.Get(), 1);
        WaitForSingleObject(process.Get(), INFINITE);
        finishReader();
        return ChildOutcome{kind, 0, kind == ChildOutcome::Kind::OutputTooLarge ? std::move(reader.output) : ""};
    };

    HANDLE waited[] = {process.Get(), readerThread.Get()};
    DWORD count = 2;
    for (;;) {
        const DWORD woken = WaitForMultipleObjects(count, waited, FALSE, left());
        if (woken == WAIT_OBJECT_0)
            break;
        if (woken != WAIT_OBJECT_0 + 1)
            return end(ChildOutcome::Kind::TimedOut);
        if (reader.overflowed)
            return end(ChildOutcome::Kind::OutputTooLarge);
        // The child closed its output and runs on.
        count = 1;
    }
    finishReader();
    if (reader.overflowed)
        return {ChildOutcome::Kind::OutputTooLarge, 0, std::move(reader.output)};
    DWORD code = 0;
    GetExitCodeProcess(process.Get(), &code);
    return {ChildOutcome::Kind::Exited, static_cast<int>(code), std::move(reader.output)};
}

} // namespace malvory
