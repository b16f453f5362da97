#include "platform/Process.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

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

bool HasAdministratorRights()
{
    // Membership of the token's enabled groups: under UAC an administrator's unelevated token carries the
    // Administrators group for deny only, and that is no administrator.
    SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (!AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                  &administrators))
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

void UseByteStreams()
{
    // The C runtime opens them in text mode: "\n" would go out as CR LF, and a Ctrl+Z byte would end the input.
    // Typed at a console, Ctrl+Z is how the user ends the input, so a console keeps it.
    if (!_isatty(_fileno(stdin)))
        _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

} // namespace malvory
