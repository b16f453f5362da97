#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace malvory {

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

} // namespace malvory
