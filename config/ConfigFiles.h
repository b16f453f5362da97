#pragma once

#include "config/FileSource.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace malvory {

struct SettingsStore;

inline constexpr std::wstring_view kConfigFolderName = L"conf/";
inline constexpr std::wstring_view kConfigExtension = L".xcfg";
inline constexpr std::wstring_view kMainConfigBaseName = L"xConfig";
inline constexpr std::wstring_view kLearnBaseBaseName = L"xConfig.learnbase";

// An installed program keeps the user's configuration in this folder of the user's configuration home, made
// at the first start from the sample configuration that the package puts beside the executable's folder.
inline constexpr std::wstring_view kUserConfigFolderName = L"malvory/";
inline constexpr std::wstring_view kSampleConfigFolder = L"../share/malvory/conf/";

// Includes nested deeper than this are dropped, a backstop beside the cycle check.
inline constexpr size_t kMaxIncludeDepth = 64;

// Fills exeFolder, configFolder, mainConfigPath and learnBaseName from the executable's full path, with the
// folder separators of this system. A path without a folder leaves the three paths empty, so that nothing
// is read or written.
void LocateConfigFiles(SettingsStore& settings, std::wstring_view executablePath);
// The same with the given separator characters; every one of them becomes "/" in the folder.
void LocateConfigFiles(SettingsStore& settings, std::wstring_view executablePath, std::wstring_view separators);

// Moves configFolder and mainConfigPath into `configHome` + "/malvory/"; exeFolder and learnBaseName stay.
// An empty home leaves the three paths empty, so that nothing is read or written.
void LocateUserConfigFiles(SettingsStore& settings, std::wstring_view configHome);

// The folder of the sample configuration that an installed program copies from: exeFolder + "/" +
// kSampleConfigFolder; empty when exeFolder is.
std::wstring SampleConfigFolder(const SettingsStore& settings);

// Whether an include name's ".." parts lead above the folder it is resolved in.
bool ClimbsOutOfFolder(std::wstring_view name);

// Receives the logical lines of a load as they are read; a line is valid only during the call.
class ConfigLineSink {
public:
    virtual void Line(std::wstring_view line) = 0;

protected:
    ~ConfigLineSink() = default;
};

// Expands one file's bytes into logical lines: decode, trim, add the learned-base include to the first file
// of a load, then ExpandConfigLines. `path` names the file for include-cycle detection (may be empty).
std::vector<std::wstring> ReadConfigFile(SettingsStore& settings, std::string_view bytes,
                                         const FileSource& files = DiskFiles(), const std::wstring& path = {});

// The same, each line handed on as soon as it is complete.
void ReadConfigLinesInto(SettingsStore& settings, std::string_view bytes, const FileSource& files,
                         const std::wstring& path, ConfigLineSink& output);

// Removes comments, splices includes and prefixes grouped keys; updates the loader state in `settings`.
std::vector<std::wstring> ExpandConfigLines(SettingsStore& settings, std::vector<std::wstring> lines,
                                            const FileSource& files = DiskFiles());

// Splits an entry line «[KEY] = value;» into the normalised key and the value; nothing if not an entry.
std::optional<std::pair<std::wstring, std::wstring>> ParseEntryLine(std::wstring_view line);

// The same with the value left in place: a view into `line`, valid while the line is.
struct EntryView {
    std::wstring key;
    std::wstring_view value;
};
std::optional<EntryView> ParseEntryLineView(std::wstring_view line);
// The same into `entry`, whose key keeps its storage from line to line; false if not an entry.
bool ParseEntryLineInto(std::wstring_view line, EntryView& entry);

// Removes the comments of one line (end-of-line, inline and block), carrying the block state.
std::wstring StripComments(std::wstring_view line, bool& commentOpen);

} // namespace malvory
