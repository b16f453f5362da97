#pragma once

#include "platform/DesktopFacts.h"

#include <functional>
#include <string>
#include <string_view>

namespace malvory {

// The installed program's configuration for this machine's desktop, in the user's configuration folder. The
// sample configuration includes it before its own programs, so what it names wins; a missing file is skipped.
inline constexpr std::wstring_view kDesktopConfigName = L"desktop.xcfg";

// What the detection asks about the machine.
struct DesktopProbe {
    std::function<bool(const std::wstring&)> isOnPath;
    // $XDG_CURRENT_DESKTOP: its programs are chosen before the other desktops'.
    std::wstring currentDesktops;
    std::function<std::wstring(PersonalFolderKind)> personalFolder;
};

// The probe of this machine, through the platform.
DesktopProbe ThisDesktop();

// The file's UTF-8 text: the editor, calculator, file manager and settings program found on PATH, stop commands
// for the editor and the calculator, and the personal folders. Empty when nothing was found.
std::string ComposeDesktopConfig(const DesktopProbe& probe);

// Writes configFolder + kDesktopConfigName from ThisDesktop() when no entry of that name exists there and
// something was found. A file the user has is never replaced; one deleted is detected again at the next start.
void WriteDesktopConfig(const std::wstring& configFolder);

} // namespace malvory
