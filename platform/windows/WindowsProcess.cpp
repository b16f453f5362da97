#include "platform/Process.h"

#include <windows.h>

#include <string>

namespace malvory {

std::wstring ExecutablePath()
{
    // GetModuleFileNameW truncates silently (returning the buffer size), so grow until the answer fits.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        if (buffer.size() >= 1 << 16)
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

bool IsEffectiveRoot()
{
    // Membership of the token's enabled groups: under UAC an administrator's unelevated token carries the
    // Administrators group for deny only, and that is no administrator.
    SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (!AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0,
                                  0, 0, 0, 0, &administrators))
        return false;
    BOOL member = FALSE;
    if (!CheckTokenMembership(nullptr, administrators, &member))
        member = FALSE;
    FreeSid(administrators);
    return member != FALSE;
}

void ReturnFreedMemory()
{
    HeapCompact(GetProcessHeap(), 0);
}

} // namespace malvory
