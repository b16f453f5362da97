/*
 * Works out where the configuration files live and checks include names. LocateConfigFiles takes
 * the executable's folder, turns every separator into "/" and puts "conf/" and the main file under
 * it. LocateUserConfigFiles, called afterwards, can move the configuration folder and main file
 * into a user configuration home while keeping exeFolder. SampleConfigFolder is built from that
 * exeFolder. Both locators set learnBaseName before anything else, so it is filled even when the
 * paths are cleared. ClimbsOutOfFolder counts ".." parts against named parts to tell whether a
 * relative name escapes its folder.
 */
#include "config/ConfigPaths.h"

#include "platform/Files.h"

namespace malvory {

void LocateConfigFiles(ConfigPaths& paths, std::wstring_view executablePath)
{
    LocateConfigFiles(paths, executablePath, PathSeparators());
}

void LocateConfigFiles(ConfigPaths& paths, std::wstring_view executablePath, std::wstring_view separators)
{
    // This is set before the early return, so even an executable path without a folder leaves the
    // learned-base name filled.
    paths.learnBaseName = std::wstring(kLearnBaseBaseName) + std::wstring(kConfigExtension);
    const size_t slash = executablePath.find_last_of(separators);
    if (slash == std::wstring_view::npos) {
        // No folder to put "conf/" in: reading from the root or the current folder would be someone else's.
        paths.exeFolder.clear();
        paths.configFolder.clear();
        paths.mainConfigPath.clear();
        return;
    }
    // For example, "C:\prog\m.exe" with the separators "\/" gives exeFolder "C:/prog",
    // configFolder "C:/prog/conf/" and mainConfigPath "C:/prog/conf/xConfig.xcfg".
    std::wstring folder(executablePath.substr(0, slash));
    for (auto& character : folder) {
        if (separators.find(character) != std::wstring_view::npos)
            character = L'/';
    }
    paths.exeFolder = folder;
    paths.configFolder = folder + L"/" + std::wstring(kConfigFolderName);
    paths.mainConfigPath = paths.configFolder + std::wstring(kMainConfigBaseName) + std::wstring(kConfigExtension);
}

void LocateUserConfigFiles(ConfigPaths& paths, std::wstring_view configHome, std::wstring_view folderName)
{
    paths.learnBaseName = std::wstring(kLearnBaseBaseName) + std::wstring(kConfigExtension);
    // exeFolder is left alone here, so SampleConfigFolder still works when no home is known.
    if (configHome.empty()) {
        paths.configFolder.clear();
        paths.mainConfigPath.clear();
        return;
    }
    std::wstring home(configHome);
    // Trailing slashes are dropped so that "/home/u/.config/" gives "/home/u/.config/malvory/"
    // without a doubled separator.
    while (!home.empty() && home.back() == L'/')
        home.pop_back();
    paths.configFolder = home + L"/" + std::wstring(folderName);
    paths.mainConfigPath = paths.configFolder + std::wstring(kMainConfigBaseName) + std::wstring(kConfigExtension);
}

std::wstring SampleConfigFolder(const ConfigPaths& paths)
{
    return paths.exeFolder.empty() ? std::wstring() : paths.exeFolder + L"/" + std::wstring(kSampleConfigFolder);
}

bool ClimbsOutOfFolder(std::wstring_view name)
{
    const std::wstring_view separators = PathSeparators();
    // depth is the number of named parts still open. Empty parts from doubled separators and "."
    // parts leave it unchanged.
    int depth = 0;
    size_t begin = 0;
    // The "<=" lets the part after the last separator be examined. For example, "a/../../x" goes
    // to depth 1, then 0, then -1 and yields true, while "a/../b" never drops below 0 and yields
    // false.
    while (begin <= name.size()) {
        size_t end = name.find_first_of(separators, begin);
        if (end == std::wstring_view::npos)
            end = name.size();
        const std::wstring_view part = name.substr(begin, end - begin);
        if (part == L"..") {
            if (--depth < 0)
                return true;
        } else if (!part.empty() && part != L".") {
            ++depth;
        }
        begin = end + 1;
    }
    return false;
}

} // namespace malvory
