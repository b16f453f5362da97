#include "platform/PlatformShell.h"

#include "common/Text.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdint>

namespace malvory {

namespace {

constexpr int kStarted = 42;

// The shell's own result: above 32 it started something, otherwise one of its error codes as it stands.
int OpenWithShell(const std::wstring& file, const std::wstring& parameters)
{
    if (file.empty())
        return SE_ERR_FNF;
    // The shell may hand the target to a COM handler; it needs the apartment on the calling thread.
    const HRESULT initialised = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const auto result = reinterpret_cast<std::intptr_t>(
        ShellExecuteW(nullptr, L"open", file.c_str(), parameters.empty() ? nullptr : parameters.c_str(), nullptr,
                      SW_SHOWNORMAL));
    if (SUCCEEDED(initialised))
        CoUninitialize();
    return result > 32 ? kStarted : static_cast<int>(result);
}

} // namespace

// Windows reports at once whether the target started, so there is no handler to wait for.
PlatformShell::PlatformShell(std::chrono::milliseconds handlerWait) : m_handlerWait(handlerWait) {}

int PlatformShell::Open(const std::wstring& file, const std::wstring& parameters)
{
    return OpenWithShell(file, parameters);
}

int PlatformShell::OpenWithInsertion(const std::wstring& text, const std::wstring& placeholder,
                                     const std::wstring& insertion)
{
    return OpenWithShell(ReplaceAll(text, placeholder, insertion), {});
}

int PlatformShell::OpenTarget(const std::wstring& file, const std::vector<std::wstring>&,
                              const std::vector<std::wstring>&)
{
    return OpenWithShell(file, {});
}

void PlatformShell::OpenCommandPrompt()
{
    (void)OpenWithShell(L"cmd", {});
}

} // namespace malvory
