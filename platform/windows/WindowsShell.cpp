#include "platform/PlatformShell.h"

#include "common/Text.h"
#include "platform/Debug.h"
#include "platform/windows/WindowsChildProcessRunner.h"
#include "platform/windows/WindowsPathLookup.h"
#include "platform/windows/WindowsShellOutcome.h"

#include <objbase.h>
#include <shellapi.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace malvory {

namespace {

// Wine's shell32 crashes on a file or address of 1,000 characters and more (900 are refused as they should
// be; the parameters have no such limit). Windows itself takes an address of up to 2,083 characters
// (INTERNET_MAX_URL_LENGTH) and a path of MAX_PATH without the long-path prefix.
constexpr size_t kMaxFileLength = 800;

ShellOutcome OpenWithShell(const std::wstring& file, const std::wstring& parameters)
{
    if (file.empty())
        return ShellOutcome::FileNotFound;
    if (file.size() > kMaxFileLength) {
        DebugTrace("Malvory: not opened: a file or address of " + std::to_string(file.size()) +
                   " characters is longer than the " + std::to_string(kMaxFileLength) + " the shell is given");
        return ShellOutcome::PathNotFound;
    }
    // The shell may hand the target to a COM handler; it needs the apartment on the calling thread.
    const HRESULT initialised = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const auto result = reinterpret_cast<std::intptr_t>(ShellExecuteW(
        nullptr, L"open", file.c_str(), parameters.empty() ? nullptr : parameters.c_str(), nullptr, SW_SHOWDEFAULT));
    if (SUCCEEDED(initialised))
        CoUninitialize();
    return ShellOutcomeOf(result);
}

// The shell would look for a bare name in the current folder first, where anything may lie.
ShellOutcome OpenResolved(const std::wstring& file, const std::wstring& parameters)
{
    if (file.empty() || !IsBareName(file))
        return OpenWithShell(file, parameters);
    const std::wstring program = FindProgramOnPath(file);
    return program.empty() ? ShellOutcome::FileNotFound : OpenWithShell(program, parameters);
}

// Arguments as a program's C runtime reads them from its command line.
std::vector<std::wstring> SplitArguments(const std::wstring& text)
{
    // The first word of a command line is read by other rules: a stand-in takes its place.
    int count = 0;
    wchar_t** split = CommandLineToArgvW((L"x " + text).c_str(), &count);
    if (!split)
        return {};
    std::vector<std::wstring> arguments(split + 1, split + count);
    LocalFree(split);
    return arguments;
}

} // namespace

namespace {

struct ResultOutcome {
    std::intptr_t result;
    ShellOutcome outcome;
};
// ShellExecuteW's documented failures; 0 is the system's being out of memory or resources.
constexpr ResultOutcome kResultOutcomes[] = {
    {0, ShellOutcome::OutOfResources},
    {SE_ERR_FNF, ShellOutcome::FileNotFound},
    {SE_ERR_PNF, ShellOutcome::PathNotFound},
    {SE_ERR_ACCESSDENIED, ShellOutcome::AccessDenied},
    {SE_ERR_OOM, ShellOutcome::OutOfMemory},
    {ERROR_BAD_FORMAT, ShellOutcome::BadFormat},
    {SE_ERR_SHARE, ShellOutcome::SharingViolation},
    {SE_ERR_ASSOCINCOMPLETE, ShellOutcome::IncompleteAssociation},
    {SE_ERR_DDETIMEOUT, ShellOutcome::DdeTimedOut},
    {SE_ERR_DDEFAIL, ShellOutcome::DdeFailed},
    {SE_ERR_DDEBUSY, ShellOutcome::DdeBusy},
    {SE_ERR_NOASSOC, ShellOutcome::NoAssociation},
    {SE_ERR_DLLNOTFOUND, ShellOutcome::LibraryNotFound},
};

} // namespace

ShellOutcome ShellOutcomeOf(std::intptr_t shellExecuteResult)
{
    if (shellExecuteResult > 32)
        return ShellOutcome::Started;
    for (const ResultOutcome& row : kResultOutcomes)
        if (row.result == shellExecuteResult)
            return row.outcome;
    return ShellOutcome::Unknown;
}

// Windows reports at once whether the target started, so there is no handler to wait for.
PlatformShell::PlatformShell(std::chrono::milliseconds handlerWait) : m_handlerWait(handlerWait) {}

ShellOutcome PlatformShell::Open(const std::wstring& file, const std::wstring& parameters)
{
    return OpenResolved(file, parameters);
}

ShellOutcome PlatformShell::OpenWithInsertion(const std::wstring& text, const std::wstring& placeholder,
                                              const std::wstring& insertion)
{
    const size_t at = placeholder.empty() ? std::wstring::npos : text.find(placeholder);
    if (at == std::wstring::npos)
        return Open(text, L"");
    if (IsAddress(text))
        return OpenWithShell(ReplaceAll(text, placeholder, insertion), L"");

    // The program comes from the text as configured, split as a launch target is (at its first ".exe"), else
    // at its first word; the words go in afterwards, each argument quoted again, so they add none of their
    // own.
    std::wstring file;
    std::vector<std::wstring> arguments;
    const size_t exe = text.find(L".exe");
    if (exe != std::wstring::npos && exe > 0 && exe + 4 <= at) {
        file = text.substr(0, exe + 4);
        arguments = SplitArguments(text.size() > exe + 5 ? text.substr(exe + 5) : std::wstring());
    } else {
        arguments = SplitArguments(text);
        if (arguments.empty())
            return ShellOutcome::FileNotFound;
        file = arguments.front();
        arguments.erase(arguments.begin());
    }
    // Where the words name the target themselves, they may not make it a path.
    if (file.find(placeholder) != std::wstring::npos && !IsBareName(insertion))
        return ShellOutcome::FileNotFound;
    std::wstring parameters;
    for (const std::wstring& argument : arguments) {
        if (!parameters.empty())
            parameters += L' ';
        parameters += QuoteWindowsArgument(ReplaceAll(argument, placeholder, insertion));
    }
    return Open(ReplaceAll(file, placeholder, insertion), parameters);
}

ShellOutcome PlatformShell::OpenTarget(const std::wstring& file, const std::vector<std::wstring>&,
                                       const std::vector<std::wstring>&)
{
    return OpenResolved(file, {});
}

void PlatformShell::OpenCommandPrompt()
{
    // From the system folder, as "cmd" would be from the current folder first.
    std::wstring folder(MAX_PATH, L'\0');
    const UINT length = GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
    if (length == 0 || length >= folder.size())
        return;
    folder.resize(length);
    (void)OpenWithShell(folder + L"\\cmd.exe", {});
}

} // namespace malvory
