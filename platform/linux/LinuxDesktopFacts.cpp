/*
 * Answers three questions about the user's desktop: whether a program is on the search path, what
 * XDG_CURRENT_DESKTOP names, and where a personal folder lies. PersonalFolder needs an absolute
 * HOME and reads user-dirs.dirs from the user's config home through FolderFromList. When that list
 * does not name the variable, it falls back to the English default under HOME. It returns a path
 * only when that path is an existing folder, and otherwise an empty string.
 */
#include "platform/DesktopFacts.h"

#include "common/Text.h"
#include "platform/UserFolders.h"
#include "platform/linux/LinuxPathLookup.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace malvory {

namespace {

struct FolderName {
    PersonalFolderKind kind;
    std::string_view variable;
    // What a home without the desktop's list of folders has, as the list's own defaults name them.
    std::string_view englishName;
};
constexpr FolderName kFolderNames[] = {
    {PersonalFolderKind::Desktop, "XDG_DESKTOP_DIR", "Desktop"},
    {PersonalFolderKind::Documents, "XDG_DOCUMENTS_DIR", "Documents"},
    {PersonalFolderKind::Downloads, "XDG_DOWNLOAD_DIR", "Downloads"},
    {PersonalFolderKind::Pictures, "XDG_PICTURES_DIR", "Pictures"},
};

bool IsFolder(const std::string& path)
{
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string_view Trimmed(std::string_view text)
{
    const size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos)
        return {};
    // Example: in "  a b \r" the first kept character is at index 2 and the last at index 4, so
    // the length is 4 - 2 + 1 = 3, giving "a b".
    return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

// The folder a user-dirs.dirs line gives `variable`: "$HOME/..." or an absolute path in double quotes, with
// backslash escapes. Nothing found leaves `found` false; a folder set to $HOME itself gives an empty path.
std::string FolderFromList(std::istream& list, std::string_view variable, const std::string& home, bool& found)
{
    found = false;
    std::string result;
    for (std::string line; std::getline(list, line);) {
        const std::string_view text = Trimmed(line);
        const size_t equals = text.find('=');
        if (text.empty() || text.front() == '#' || equals == std::string_view::npos ||
            Trimmed(text.substr(0, equals)) != variable)
            continue;
        std::string_view value = Trimmed(text.substr(equals + 1));
        if (value.size() < 2 || value.front() != '"' || value.back() != '"')
            continue;
        value = value.substr(1, value.size() - 2);
        std::string path;
        // "$HOME" counts only as a whole word, so "$HOMEX/y" is neither a home path nor absolute
        // and is skipped. Example: "$HOME/Work" with home "/home/u" gives "/home/u/Work".
        if (value.starts_with("$HOME") && (value.size() == 5 || value[5] == '/')) {
            path = home;
            value.remove_prefix(5);
        } else if (!value.starts_with('/')) {
            continue;
        }
        for (size_t i = 0; i < value.size(); ++i)
            path += value[i] == '\\' && i + 1 < value.size() ? value[++i] : value[i];
        // Dropping trailing slashes lets "$HOME/" compare equal to home below. The size check
        // keeps a lone "/".
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        // The last line for the variable counts, as when the shell reads the file.
        found = true;
        // An empty result with found set stops the caller's English fallback, so the folder ends
        // up reported as absent.
        result = path == home ? std::string() : path;
    }
    return result;
}

} // namespace

bool IsProgramOnPath(const std::wstring& name)
{
    return !FindProgramOnPath(EncodeFileName(name)).empty();
}

std::wstring CurrentDesktops()
{
    const char* value = std::getenv("XDG_CURRENT_DESKTOP");
    return value ? DecodeUtf8(value) : std::wstring();
}

std::wstring PersonalFolder(PersonalFolderKind kind)
{
    const char* homeVariable = std::getenv("HOME");
    if (!homeVariable || homeVariable[0] != '/')
        return {};
    std::string home = homeVariable;
    // Trimmed the same way as list paths, so "/home/u/" and a listed "$HOME" both become
    // "/home/u".
    while (home.size() > 1 && home.back() == '/')
        home.pop_back();
    for (const FolderName& name : kFolderNames) {
        if (name.kind != kind)
            continue;
        bool listed = false;
        std::string path;
        // With no config home there is no list to read, listed stays false, and the English
        // default is used.
        const std::wstring configHome = UserConfigHome();
        if (!configHome.empty()) {
            std::ifstream list(EncodeFileName(configHome) + "/user-dirs.dirs");
            path = FolderFromList(list, name.variable, home, listed);
        }
        if (!listed)
            path = home + "/" + std::string(name.englishName);
        // An empty path means the folder was set to HOME itself.
        return !path.empty() && IsFolder(path) ? DecodeFileName(path) : std::wstring();
    }
    return {};
}

} // namespace malvory
