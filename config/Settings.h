#pragma once

#include "common/Colour.h"
#include "config/FileSource.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace malvory {

struct SettingsStore;

// Reads the main file with its includes and the learned commands and applies them.
// Returns false, changing nothing, when the main file cannot be opened.
bool LoadConfiguration(SettingsStore& settings, const FileSource& files = DiskFiles());

// Applies the entries of logical lines in order; errors in entries are skipped silently.
void ApplyConfigLines(SettingsStore& settings, const std::vector<std::wstring>& lines);

// Parses «RGB(r, g, b)» or «#RRGGBB» (spaces allowed where the syntax shows them); nothing when invalid.
std::optional<Colour> ParseColour(std::wstring_view text);

// Rebuilds a configured verb list: folded, trimmed, «name(a!b)» expanded to «name a|name b».
std::wstring ExpandAliasList(std::wstring_view value);

// The head and argument list of «name(a!b)»: both folded and trimmed, the "(" and the last character dropped.
// Nothing when the text is shorter than two characters.
struct NameAndArguments {
    std::wstring head;
    std::wstring arguments;
};
std::optional<NameAndArguments> SplitNameAndArguments(std::wstring_view text);

} // namespace malvory
