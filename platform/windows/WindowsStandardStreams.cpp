// The C runtime writes a console bytes in its code page, so Cyrillic in UTF-8 shows as other glyphs whatever
// chcp says; a console gets characters instead. Redirected streams stay UTF-8 bytes.
#include "platform/StandardStreams.h"

#include "platform/ByteStreams.h"
#include "platform/windows/WindowsConsole.h"

#include <cstdio>
#include <iterator>
#include <utility>

namespace malvory {

namespace {

constexpr wchar_t kEndOfInput = L'\x1A';

} // namespace

bool IsConsole(HANDLE handle)
{
    DWORD mode = 0;
    return handle && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

bool WriteConsoleLine(HANDLE console, const std::wstring& text)
{
    const std::wstring line = text + L"\r\n";
    const wchar_t* rest = line.data();
    DWORD left = static_cast<DWORD>(line.size());
    while (left > 0) {
        DWORD written = 0;
        if (!WriteConsoleW(console, rest, left, &written, nullptr) || written == 0)
            return false;
        rest += written;
        left -= written;
    }
    return true;
}

std::optional<std::wstring> ReadConsoleLine(HANDLE console, std::wstring& pending)
{
    for (;;) {
        const size_t end = pending.find(L'\n');
        if (end != std::wstring::npos) {
            std::wstring line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!line.empty() && line.back() == L'\r')
                line.pop_back();
            if (!line.empty() && line.front() == kEndOfInput)
                return std::nullopt;
            return line;
        }
        wchar_t chunk[1024];
        DWORD got = 0;
        if (!ReadConsoleW(console, chunk, static_cast<DWORD>(std::size(chunk)), &got, nullptr) || got == 0) {
            // What was typed before the end still counts as a line, unless it is the end itself.
            if (pending.empty() || pending.front() == kEndOfInput)
                return std::nullopt;
            return std::exchange(pending, std::wstring());
        }
        pending.append(chunk, got);
    }
}

void WriteStandardLine(StandardStream stream, const std::wstring& text)
{
    const HANDLE handle = GetStdHandle(stream == StandardStream::Error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (IsConsole(handle)) {
        WriteConsoleLine(handle, text);
        return;
    }
    WriteLineAsBytes(stream == StandardStream::Error ? stderr : stdout, text);
}

std::optional<std::wstring> ReadStandardLine()
{
    static std::wstring pending;
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (IsConsole(input))
        return ReadConsoleLine(input, pending);
    return ReadLineAsBytes();
}

// A graphical program started from a command prompt is not waited for: the prompt reads the console too, and
// each would get every other line. Attaching to it would not stop that, so the program declines and names the
// console program instead.
bool HasConsoleModeInput(const std::wstring& refusal)
{
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    const bool attached = GetConsoleWindow() != nullptr;
    const bool none = !input || input == INVALID_HANDLE_VALUE || GetFileType(input) == FILE_TYPE_UNKNOWN;
    if (!none && (attached || !IsConsole(input)))
        return true;
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error && error != INVALID_HANDLE_VALUE && !IsConsole(error) && GetFileType(error) != FILE_TYPE_UNKNOWN) {
        WriteLineAsBytes(stderr, refusal);
        return false;
    }
    if (attached || AttachConsole(ATTACH_PARENT_PROCESS)) {
        const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                           nullptr, OPEN_EXISTING, 0, nullptr);
        if (console != INVALID_HANDLE_VALUE) {
            // The prompt has printed itself already; the message goes on a line of its own.
            WriteConsoleLine(console, L"");
            WriteConsoleLine(console, refusal);
            CloseHandle(console);
        }
        if (!attached)
            FreeConsole();
    }
    return false;
}

} // namespace malvory
