#pragma once

#include <string>

namespace malvory {

// Full path of the running executable, its bytes kept as DecodeFileName does; empty when the system cannot tell.
std::wstring ExecutablePath();

// True when the process runs with the administrator's (root's) effective identity.
bool IsEffectiveRoot();

} // namespace malvory
