#pragma once

#include <string>

namespace malvory {

// Full path of the running executable, its bytes kept as DecodeFileName does; empty when the system cannot
// tell.
std::wstring ExecutablePath();

// True when the process has the system administrator's rights: root's effective identity on Linux, the
// Administrators group enabled in its token on Windows.
bool HasAdministratorRights();

// Gives the pages of freed heap memory back to the system, after a burst of allocations such as a load.
void ReturnFreedMemory();

// Makes the standard streams carry bytes unchanged (no line-end translation), so the console mode reads and
// writes the same UTF-8 bytes everywhere.
void UseByteStreams();

} // namespace malvory
