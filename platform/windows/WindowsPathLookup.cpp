/*
 * Looks up a bare program name by handing the value of PATH itself to SearchPathW as its search
 * list, so the shell's usual search order, which starts with the current folder, never applies.
 */
#include "platform/windows/WindowsPathLookup.h"

#include <windows.h>

namespace malvory {

std::wstring FindProgramOnPath(const std::wstring& name)
{
    if (name.empty() || !IsBareName(name))
        return {};
    const DWORD pathLength = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    if (pathLength == 0)
        return {};
    std::wstring path(pathLength, L'\0');
    path.resize(GetEnvironmentVariableW(L"PATH", path.data(), pathLength));
    std::wstring found(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            SearchPathW(path.c_str(), name.c_str(), L".exe", static_cast<DWORD>(found.size()), found.data(), nullptr);
        if (length == 0)
            return {};
        if (length < found.size()) {
            found.resize(length);
            return found;
        }
        // When the buffer is too small, SearchPathW returns the size it needs including the
        // terminator, so the buffer grows to that and the search runs again.
        found.resize(length);
    }
}

bool IsBareName(const std::wstring& text)
{
    return text.find_first_of(L"/\\:") == std::wstring::npos;
}

} // namespace malvory
