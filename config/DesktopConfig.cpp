/*
 * Composes and writes a configuration file that names this machine's desktop programs and personal
 * folders. For each role (editor, calculator, file manager, settings program) it picks one
 * candidate program found on PATH. It prefers programs of the desktops named in the
 * current-desktop string, and emits a RUN entry, plus a pkill STOP entry where the role has stop
 * names. Personal folders whose paths fit in an entry become RUN entries as well. DesktopProbe
 * supplies the PATH check, the desktop names and the folder lookup, so ComposeDesktopConfig can
 * run against something other than this machine. WriteDesktopConfig writes the file only when it
 * does not exist yet and there is something to put in it.
 */
#include "config/DesktopConfig.h"

#include "common/Text.h"
#include "platform/Files.h"

#include <algorithm>
#include <span>

namespace malvory {

namespace {

struct Candidate {
    std::wstring_view program;
    // The $XDG_CURRENT_DESKTOP name of the desktop the program comes with; empty for none in particular.
    std::wstring_view desktop;
};

// In the order they are chosen when the current desktop has none of its own on PATH.
constexpr Candidate kEditors[] = {
    {L"gnome-text-editor", L"GNOME"},
    {L"kate", L"KDE"},
    {L"mousepad", L"XFCE"},
    {L"gedit", L"GNOME"},
    {L"kwrite", L"KDE"},
    {L"pluma", L"MATE"},
    {L"xed", L"X-Cinnamon"},
    {L"featherpad", L"LXQt"},
    {L"l3afpad", L"LXDE"},
    {L"leafpad", L"LXDE"},
};
// Candidates with an empty desktop never match IsCurrent, so Choose takes them only in its second
// pass.
constexpr Candidate kCalculators[] = {
    {L"gnome-calculator", L"GNOME"}, {L"kcalc", L"KDE"},    {L"galculator", L"XFCE"}, {L"mate-calc", L"MATE"},
    {L"qalculate-gtk", L""},         {L"speedcrunch", L""}, {L"xcalc", L""},
};
constexpr Candidate kFileManagers[] = {
    {L"nautilus", L"GNOME"}, {L"dolphin", L"KDE"},     {L"thunar", L"XFCE"},  {L"nemo", L"X-Cinnamon"},
    {L"caja", L"MATE"},      {L"pcmanfm-qt", L"LXQt"}, {L"pcmanfm", L"LXDE"},
};
constexpr Candidate kSettingsPrograms[] = {
    {L"gnome-control-center", L"GNOME"}, {L"systemsettings", L"KDE"},
    {L"systemsettings5", L"KDE"},        {L"xfce4-settings-manager", L"XFCE"},
    {L"mate-control-center", L"MATE"},   {L"cinnamon-settings", L"X-Cinnamon"},
    {L"lxqt-config", L"LXQt"},
};

// runNames and stopNames are "|"-joined names that become the key of the RUN and STOP entries
// after the group prefix.
struct Role {
    std::span<const Candidate> candidates;
    std::wstring_view runNames;
    // Empty: the program gets no stop command.
    std::wstring_view stopNames;
};
// The names are those of the sample's own entries, which these replace.
const Role kRoles[] = {
    {kEditors, L"блокнот|редактор|notepad|editor", L"блокнот|редактор|мой редактор|notepad|editor"},
    {kCalculators, L"калькулятор|calculator", L"калькулятор|calculator"},
    {kFileManagers, L"файлы|проводник|files", L""},
    {kSettingsPrograms, L"настройки|settings", L""},
};

struct Folder {
    PersonalFolderKind kind;
    std::wstring_view runNames;
};
constexpr Folder kFolders[] = {
    {PersonalFolderKind::Documents, L"документы|мои документы|documents"},
    {PersonalFolderKind::Downloads, L"загрузки|downloads"},
    {PersonalFolderKind::Pictures, L"изображения|картинки|pictures"},
    {PersonalFolderKind::Desktop, L"рабочий стол|desktop"},
};

// pkill matches the kernel's name of a process, which keeps only the first 15 bytes of the program's name.
constexpr size_t kProcessNameLength = 15;

constexpr std::string_view kHeader =
    "# The programs and folders of this machine's desktop, detected at Malvory's first start here.\n"
    "#\n"
    "# xConfig.xcfg includes this file before its own programs, so the names here win. Edit it as you like:\n"
    "# Malvory never replaces it. Delete it, and the next start detects the programs and folders again.\n"
    "\n";

// The comparison is case-folded, and an empty desktop matches nothing.
bool IsCurrent(std::wstring_view desktop, const std::vector<std::wstring>& current)
{
    if (desktop.empty())
        return false;
    const std::wstring folded = FoldCase(desktop);
    return std::ranges::any_of(current, [&](const std::wstring& name) { return FoldCase(name) == folded; });
}

// The first pass tries only the candidates of a current desktop, and the second pass tries all of
// them, both in table order. For example, with current "ubuntu:GNOME" and only kate and gedit on
// PATH, the first pass skips kate and returns gedit.
std::wstring Choose(std::span<const Candidate> candidates, const DesktopProbe& probe,
                    const std::vector<std::wstring>& current)
{
    for (const bool ownDesktop : {true, false}) {
        for (const Candidate& candidate : candidates) {
            if (ownDesktop && !IsCurrent(candidate.desktop, current))
                continue;
            if (probe.isOnPath(std::wstring(candidate.program)))
                return std::wstring(candidate.program);
        }
    }
    // An empty result makes the role produce no entries at all.
    return {};
}

// A folder's path as a value must survive the reader: no comment marks, no ";" that could end the entry early,
// no bytes that are no UTF-8 and nothing a trimmed line would lose.
bool FitsInAnEntry(const std::wstring& path)
{
    // Only absolute paths are accepted, and a trailing space would be lost when the reader trims
    // the line.
    if (path.empty() || path.front() != L'/' || path.back() == L' ')
        return false;
    for (const wchar_t character : path) {
        if (character == L';' || character == L'#' || character == L'*' || character < 0x20 ||
            (character >= 0xDC80 && character <= 0xDCFF))
            return false;
    }
    return true;
}

std::string Entry(std::wstring_view group, std::wstring_view names, const std::wstring& value)
{
    // For example, group "RUN", names "калькулятор|calculator" and value "kcalc" give
    // "[RUN_калькулятор|calculator] = kcalc;" and a newline, encoded as UTF-8.
    return EncodeUtf8(L"[" + std::wstring(group) + L"_" + std::wstring(names) + L"] = " + value + L";\n");
}

} // namespace

DesktopProbe ThisDesktop()
{
    return {IsProgramOnPath, CurrentDesktops(), PersonalFolder};
}

std::string ComposeDesktopConfig(const DesktopProbe& probe)
{
    // The desktop string is a ":"-separated list, each name of which can give a candidate
    // priority.
    const std::vector<std::wstring> current = Split(probe.currentDesktops, L':');
    std::string programs;
    std::string stops;
    for (const Role& role : kRoles) {
        const std::wstring program = Choose(role.candidates, probe, current);
        if (program.empty())
            continue;
        programs += Entry(L"RUN", role.runNames, program);
        if (!role.stopNames.empty())
            stops += Entry(L"STOP", role.stopNames, L"pkill -x " + program.substr(0, kProcessNameLength));
    }
    std::string folders;
    for (const Folder& folder : kFolders) {
        const std::wstring path = probe.personalFolder(folder.kind);
        if (FitsInAnEntry(path))
            folders += Entry(L"RUN", folder.runNames, path);
    }
    // Finding nothing yields an empty text, which WriteDesktopConfig does not write, so detection
    // is tried again on the next start.
    if (programs.empty() && folders.empty())
        return {};
    std::string text(kHeader);
    if (!programs.empty())
        text += "# Programs found on PATH.\n" + programs + stops + "\n";
    if (!folders.empty())
        text += "# Personal folders; they open in the file manager.\n" + folders;
    return text;
}

void WriteDesktopConfig(const std::wstring& configFolder)
{
    // An empty folder means the locators cleared the paths, so nothing is written.
    if (configFolder.empty())
        return;
    const std::wstring path = configFolder + std::wstring(kDesktopConfigName);
    // An existing file is kept as it is, including one that the user has edited.
    if (PathExists(path))
        return;
    const std::string text = ComposeDesktopConfig(ThisDesktop());
    // A failed append is ignored, and the next start tries again because the file is still
    // missing.
    if (!text.empty())
        (void)AppendToFile(path, text);
}

} // namespace malvory
