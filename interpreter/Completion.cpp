#include "interpreter/Completion.h"

#include "common/CommandHost.h"
#include "common/Text.h"
#include "config/Configuration.h"
#include "interpreter/Dispatch.h"
#include "interpreter/Session.h"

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

std::wstring BuildSuggestions(Session& session, std::wstring_view text, const AliasTable& table, std::size_t enough)
{
    const auto split = SplitFirstWord(text);
    const std::wstring& verb = split.first;
    const std::wstring& rest = split.second;
    session.completion.clear();
    std::wstring list;
    list.reserve(256);
    bool first = true;
    table.VisitPrefix(rest, [&](std::wstring_view key) {
        list += verb;
        list += L' ';
        list += key;
        list += kSuggestionSeparator;
        if (first) {
            session.completion = verb;
            session.completion += L' ';
            session.completion += key;
            first = false;
        }
        return list.size() <= enough;
    });
    return list;
}

void SuggestCompletion(const Configuration& configuration, Session& session, CommandHost& host,
                       std::wstring_view promptText)
{
    const Vocabulary& vocabulary = configuration.vocabulary;
    std::wstring_view trimmed = TrimView(promptText);
    const std::wstring verb = SplitFirstWord(trimmed).first;
    // The response line shows only the start of a long list: ten thousand aliases are not all listed per key.
    if (ListContains(vocabulary.runVerbs, verb))
        host.ShowResponse(BuildSuggestions(session, trimmed, vocabulary.runTargets, kMaxShownCharacters));
    else if (ListContains(vocabulary.stopVerbs, verb))
        host.ShowResponse(BuildSuggestions(session, trimmed, vocabulary.stopTargets, kMaxShownCharacters));
    else
        host.ShowResponse(std::wstring());
}

} // namespace malvory
