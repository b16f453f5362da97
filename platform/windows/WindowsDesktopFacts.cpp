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
