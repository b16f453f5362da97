#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace malvory {

inline constexpr std::wstring_view kConfigFolderName = L"conf/";
inline constexpr std::wstring_view kConfigExtension = L".xcfg";
inline constexpr std::wstring_view kMainConfigBaseName = L"xConfig";
inline constexpr std::wstring_view kLearnBaseBaseName = L"xConfig.learnbase";

// An installed program keeps the user's configuration in this folder of the user's configuration home, made
// at the first start from the sample configuration that the package puts beside the executable's folder.
inline constexpr std::wstring_view kUserConfigFolderName = L"malvory/";
inline constexpr std::wstring_view kSampleConfigFolder = L"../share/malvory/conf/";

// Where the configuration lives; folders end in "/" and use it as their only separator.
struct ConfigPaths {
    std::wstring exeFolder;
    std::wstring configFolder;
    std::wstring mainConfigPath;
    // The learned-commands file's name inside configFolder.
    std::wstring learnBaseName;
};

// Fills the paths from the executable's full path, with the folder separators of this system. A path without
// a folder leaves exeFolder, configFolder and mainConfigPath empty, so that nothing is read or written.
void LocateConfigFiles(ConfigPaths& paths, std::wstring_view executablePath);
// The same with the given separator characters; every one of them becomes "/" in the folder.
void LocateConfigFiles(ConfigPaths& paths, std::wstring_view executablePath, std::wstring_view separators);

// Moves configFolder and mainConfigPath into `configHome` + "/" + `folderName`; exeFolder and learnBaseName stay.
// An empty home leaves configFolder and mainConfigPath empty, so that nothing is read or written.
void LocateUserConfigFiles(ConfigPaths& paths, std::wstring_view configHome,
                           std::wstring_view folderName = kUserConfigFolderName);

// The folder of the sample configuration that an installed program copies from: exeFolder + "/" +
// kSampleConfigFolder; empty when exeFolder is.
std::wstring SampleConfigFolder(const ConfigPaths& paths);

// Whether an include name's ".." parts lead above the folder it is resolved in.
bool ClimbsOutOfFolder(std::wstring_view name);

} // namespace malvory
