/*
 * Finds programs the way a shell does for a bare name, and checks whether a path is an executable
 * regular file. FindProgramOnPath walks PATH folder by folder, or a fixed default list when PATH
 * is unset. ResolveProgram chooses between that lookup and a direct check, depending on whether
 * the text holds a slash.
 */
#include "platform/linux/LinuxPathLookup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace malvory {

namespace {

// What a login shell falls back to when the environment has no PATH at all.
constexpr std::string_view kDefaultPath = "/usr/local/bin:/usr/bin:/bin";

} // namespace

bool IsExecutableFile(const std::string& path)
{
    struct stat info = {};
    return stat(path.c_str(), &info) == 0 && IsExecutableFile(info);
}

bool IsExecutableFile(const struct stat& info)
{
    return S_ISREG(info.st_mode) && (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

std::string FindProgramOnPath(const std::string& name)
{
    if (name.empty() || name.find('/') != std::string::npos)
        return {};
    const char* variable = std::getenv("PATH");
    const std::string_view path = variable ? std::string_view(variable) : kDefaultPath;
    size_t begin = 0;
    // The loop runs while begin <= size, so a trailing colon still yields one last empty entry,
    // which is skipped: for "/usr/bin:" the second pass starts at 9, equal to the size, and finds
    // nothing.
    while (begin <= path.size()) {
        size_t end = path.find(':', begin);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view folder = path.substr(begin, end - begin);
        begin = end + 1;
        if (folder.empty())
            continue;
        std::string candidate(folder);
        candidate += '/';
        candidate += name;
        if (IsExecutableFile(candidate) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

std::string ResolveProgram(const std::string& nameOrPath)
{
    if (nameOrPath.find('/') == std::string::npos)
        return FindProgramOnPath(nameOrPath);
    return IsExecutableFile(nameOrPath) ? nameOrPath : std::string();
}

} // namespace malvory
