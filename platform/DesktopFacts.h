#pragma once

#include <string>

namespace malvory {

// What this machine's desktop offers, for a configuration made to fit it. Paths are texts whose bytes that are
// no UTF-8 are kept as DecodeFileName escapes (common/Text.h).

// The user's personal folders that the desktop names.
enum class PersonalFolderKind { Desktop, Documents, Downloads, Pictures };

// Whether a program of this bare name is on PATH now.
bool IsProgramOnPath(const std::wstring& name);

// The desktops the session says it runs, as $XDG_CURRENT_DESKTOP gives them: names separated by ":", such as
// "GNOME" or "ubuntu:GNOME"; empty when the session does not say.
std::wstring CurrentDesktops();

// The absolute path of an existing personal folder; empty when there is none to open. On Linux the XDG user
// folders ($XDG_CONFIG_HOME/user-dirs.dirs), else the folder's English name in $HOME; a folder set to $HOME
// itself means the desktop has none. On Windows empty: its sample opens them through shell: names.
std::wstring PersonalFolder(PersonalFolderKind kind);

} // namespace malvory
