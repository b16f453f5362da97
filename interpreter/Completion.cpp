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

std::wstring BuildSuggestions(SettingsStore& settings, std::wstring_view text, const AliasTable& table,
                              std::size_t enough)
{
    const auto split = SplitFirstWord(text);
    const std::wstring& verb = split.first;
    const std::wstring& rest = split.second;
    settings.completion.clear();
    std::wstring list;
    list.reserve(256);
    bool first = true;
    table.VisitPrefix(rest, [&](std::wstring_view key) {
        list += verb;
        list += L' ';
        list += key;
        list += kSuggestionSeparator;
        if (first) {
            settings.completion = verb;
            settings.completion += L' ';
            settings.completion += key;
            first = false;
        }
        return list.size() <= enough;
    });
    return list;
}

void SuggestCompletion(SettingsStore& settings, CommandHost& host, std::wstring_view promptText)
{
    std::wstring_view trimmed = TrimView(promptText);
    const std::wstring verb = SplitFirstWord(trimmed).first;
    // The response line shows only the start of a long list: ten thousand aliases are not all listed per key.
    if (ListContains(settings.runVerbs, verb))
        host.ShowResponse(BuildSuggestions(settings, trimmed, settings.runTargets, kMaxShownCharacters));
    else if (ListContains(settings.stopVerbs, verb))
        host.ShowResponse(BuildSuggestions(settings, trimmed, settings.stopTargets, kMaxShownCharacters));
    else
        host.ShowResponse(std::wstring());
}

} // namespace malvory
