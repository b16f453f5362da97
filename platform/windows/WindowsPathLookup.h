#pragma once

#include <string>

namespace malvory {

// The first `name` in the folders of PATH, read now, with ".exe" added when the name has no extension; empty
// when none. The current folder is never searched, so a bare name never runs whatever lies there.
std::wstring FindProgramOnPath(const std::wstring& name);

// True when the text names no folder or drive: a name for FindProgramOnPath.
bool IsBareName(const std::wstring& text);

} // namespace malvory
