#pragma once

#include <string>

namespace malvory {

struct SettingsStore;

// Fills modulePath, the four version numbers and versionString («0.1.0 build 1»).
void BuildVersionString(SettingsStore& settings);

// Whether the process runs with administrator rights (an effective user id of 0).
bool IsUserAdmin();

// The title of the terminal and the splash: «[A] Malvory v0.1.0 build 1» for an administrator.
std::wstring ComposeTitle(const SettingsStore& settings, bool administrator);

// Builds the version and locates the configuration beside the executable.
void PrepareSettings(SettingsStore& settings);

} // namespace malvory
