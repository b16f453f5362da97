/*
 * Parses one configuration line of the form «[KEY] = value;» into a normalised key and a value.
 * ParseEntryLineInto does the parsing into a caller's EntryView, so its key string can be reused
 * from line to line. ParseEntryLineView wraps it in an optional, and ParseEntryLine copies the
 * value into an owned string. Until ParseEntryLine copies it, the value is a view into the input
 * and lives only as long as that text.
 */
#include "config/ConfigEntry.h"

#include "common/Text.h"

#include <algorithm>

namespace malvory {

bool ParseEntryLineInto(std::wstring_view text, EntryView& entry)
{
    std::wstring_view line = TrimView(text);
    if (line.empty() || line.front() != L'[')
        return false;
    // After a ";" the first "#" cuts the line; the "#" and the character just before it go with the rest.
    size_t semicolon = line.find(L';');
    if (semicolon != std::wstring_view::npos && semicolon + 2 < line.size()) {
        size_t hash = line.substr(0, line.size() - 1).find(L'#', semicolon + 1);
        if (hash != std::wstring_view::npos)
            line = TrimView(line.substr(0, hash - 1));
    }
    // The entry must end in ";" once any "#" tail has been cut, so a line whose ";" lay inside the
    // cut part is rejected.
    if (line.empty() || line.back() != L';')
        return false;
    size_t close = line.find(L']');
    std::wstring_view key;
    size_t valueBegin = 1;
    // Without a "]" the key stays empty, and the value is sought from just after the "[".
    if (close != std::wstring_view::npos) {
        key = line.substr(1, close - 1);
        valueBegin = close;
    }
    // For example, with "[Run.x] = gedit;" the close is at 6. The loop skips "] = " up to "g", and
    // dropping the ";" leaves the value "gedit".
    constexpr std::wstring_view kSeparators = L"] =:-";
    while (valueBegin < line.size() && kSeparators.find(line[valueBegin]) != std::wstring_view::npos)
        ++valueBegin;
    std::wstring_view value = line.substr(std::min(valueBegin, line.size()));
    if (!value.empty() && value.back() == L';')
        value.remove_suffix(1);
    entry.key.assign(TrimView(key));
    entry.value = TrimView(value);
    // The key is upper-cased and its "." and "/" become "_", so "Run.x" and "RUN/X" both give
    // "RUN_X".
    for (auto& character : entry.key) {
        character = AsciiUpper(character);
        if (character == L'.' || character == L'/')
            character = L'_';
    }
    return true;
}

std::optional<EntryView> ParseEntryLineView(std::wstring_view text)
{
    EntryView entry;
    if (!ParseEntryLineInto(text, entry))
        return std::nullopt;
    return entry;
}

std::optional<std::pair<std::wstring, std::wstring>> ParseEntryLine(std::wstring_view text)
{
    auto entry = ParseEntryLineView(text);
    if (!entry)
        return std::nullopt;
    return std::make_pair(std::move(entry->key), std::wstring(entry->value));
}

} // namespace malvory
