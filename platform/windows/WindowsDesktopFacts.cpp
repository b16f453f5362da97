// The Windows sample names its programs and the personal folders itself (notepad.exe, shell: folders): only the
// PATH lookup is shared, and a desktop configuration finds nothing to write here.
#include "platform/DesktopFacts.h"

#include "platform/windows/WindowsPathLookup.h"

namespace malvory {

bool IsProgramOnPath(const std::wstring& name)
{
    return !FindProgramOnPath(name).empty();
}

std::wstring CurrentDesktops()
{
    return {};
}

std::wstring PersonalFolder(PersonalFolderKind)
{
    return {};
}

} // namespace malvory
