#include "interpreter/Completion.h"

#include "common/CommandHost.h"
#include "common/Text.h"
#include "config/SettingsStore.h"
#include "interpreter/Dispatch.h"

namespace malvory {

std::pair<std::wstring, std::wstring> SplitFirstWord(std::wstring_view text)
{
    // The whole-text pattern "(.[^ ]*)([ ]{1})(.*)": the first word runs to the first space after the first
    // character.
    std::wstring_view trimmed = TrimView(text);
    if (trimmed.size() < 2)
        return {};
    size_t space = trimmed.find(L' ', 1);
    if (space == std::wstring_view::npos)
        return {};
    return {FoldCase(TrimView(trimmed.substr(0, space))), Trim(trimmed.substr(space + 1))};
}

std::wstring BuildSuggestions(SettingsStore& settings, std::wstring_view text, const AliasTable& table)
{
    const auto split = SplitFirstWord(text);
    const std::wstring& verb = split.first;
    const std::wstring& rest = split.second;
    settings.completion.clear();
    std::wstring list;
    list.reserve(256);
    bool first = true;
    table.VisitPrefix(rest, [&](const std::wstring& key) {
        list += verb;
        list += L' ';
        list += key;
        list += kSuggestionSeparator;
        if (first) {
            settings.completion = verb + L" " + key;
            first = false;
        }
        return true;
    });
    return list;
}

void SuggestCompletion(SettingsStore& settings, CommandHost& host, std::wstring_view promptText)
{
    std::wstring_view trimmed = TrimView(promptText);
    const std::wstring verb = SplitFirstWord(trimmed).first;
    if (ListContains(settings.runVerbs, verb))
        host.ShowResponse(BuildSuggestions(settings, trimmed, settings.runTargets));
    else if (ListContains(settings.stopVerbs, verb))
        host.ShowResponse(BuildSuggestions(settings, trimmed, settings.stopTargets));
    else
        host.ShowResponse(std::wstring());
}

} // namespace malvory
