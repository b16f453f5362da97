#pragma once

#include "config/FileSource.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace malvory {

struct ConfigPaths;

// Includes nested deeper than this are dropped, a backstop beside the cycle check.
inline constexpr size_t kMaxIncludeDepth = 64;

// What one load keeps while it reads the main file and its includes. A new load starts with a new one,
// except for commentOpen, which the loader carries over from the load before.
struct LoadScratch {
    // A block comment is open at the current line.
    bool commentOpen = false;
    // The names of the groups «(name{» that enclose the current line, outermost first.
    std::vector<std::wstring> groupStack;
    // The learned-base include has been added to the load's first file.
    bool learnBaseIncluded = false;
    // Set while the learned-commands file is read: text from users and the recognition service, no includes.
    bool readingLearnBase = false;
    // Files being read, so that an include cycle is cut.
    std::vector<std::wstring> filesBeingRead;
    // What the load may still read of the main file and its includes (kMaxConfigFileBytes in all). The
    // learned base, read once by every load, has its own limit: its first read of a load is not counted.
    size_t loadBytesLeft = kMaxConfigFileBytes;
    bool learnBaseReadThisLoad = false;
};

// Receives the logical lines of a load as they are read; a line is valid only during the call.
class ConfigLineSink {
public:
    virtual void Line(std::wstring_view line) = 0;

protected:
    ~ConfigLineSink() = default;
};

// Expands one file's bytes into logical lines: decodes, trims, adds the learned-base include to the first
// file of a load, removes comments, splices includes (found in paths.configFolder) and prefixes grouped keys.
// `path` names the file for include-cycle detection (may be empty).
std::vector<std::wstring> ReadConfigFile(const ConfigPaths& paths, LoadScratch& scratch, std::string_view bytes,
                                         const FileSource& files = DiskFiles(), const std::wstring& path = {});

// The same, each line handed on as soon as it is complete.
void ReadConfigLinesInto(const ConfigPaths& paths, LoadScratch& scratch, std::string_view bytes,
                         const FileSource& files, const std::wstring& path, ConfigLineSink& output);

// Removes the comments of one line (end-of-line, inline and block), carrying the block state.
std::wstring StripComments(std::wstring_view line, bool& commentOpen);

} // namespace malvory
