#pragma once

#include <string>

namespace malvory {

// Full path of the running executable; empty when the system cannot tell.
std::wstring ExecutablePath();

// True when the process runs with the administrator's (root's) effective identity.
bool IsEffectiveRoot();

} // namespace malvory
