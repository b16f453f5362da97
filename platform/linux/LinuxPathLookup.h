#pragma once

#include <string>

#include <sys/stat.h>

namespace malvory {

// True for a regular file with at least one execute permission bit.
bool IsExecutableFile(const std::string& path);
bool IsExecutableFile(const struct stat& info);

// The first executable `name` in the folders of PATH, read now; empty when none. Empty PATH entries are
// skipped, so a bare name never runs from the current folder.
std::string FindProgramOnPath(const std::string& name);

// A path as typed (containing "/") when it is an executable file, else a bare name looked up on PATH;
// empty when neither.
std::string ResolveProgram(const std::string& nameOrPath);

} // namespace malvory
