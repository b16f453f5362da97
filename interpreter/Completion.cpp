#include "interpreter/Completion.h"

#include "common/CommandHost.h"
#include "common/Text.h"
#include "config/Configuration.h"
#include "interpreter/Dispatch.h"
#include "interpreter/Session.h"
#include "interpreter/Understanding.h"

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

namespace {

// The verbs of a "|"-separated list that begin with the prefix, each with "…" for the phrase to come; `first`
// gets the first of them with its space.
void SuggestVerbs(std::wstring_view verbs, std::wstring_view prefix, std::wstring& list, std::wstring& first)
{
    for (const auto& verb : Split(verbs, L'|')) {
        if (!verb.starts_with(prefix) || verb.find(L' ') != std::wstring::npos || list.size() > kMaxShownCharacters)
            continue;
        if (first.empty())
            first = verb + L" ";
        list += verb;
        list += L" …";
        list += kSuggestionSeparator;
    }
}

// The suggestions for a text typed in the other keyboard layout: its phrases after a run or stop verb, or the
// verbs that a single word begins. Empty, and the completion kept, when the text means nothing in any layout.
std::wstring SuggestInOtherLayout(const Vocabulary& vocabulary, Session& session, std::wstring_view text)
{
    // One letter converts to a prefix of too many words to mean anything.
    constexpr size_t kShortestVerbPrefix = 2;
    for (const auto& converted : LayoutConversions(FoldCase(text))) {
        const std::wstring verb = SplitFirstWord(converted).first;
        if (!verb.empty() && ListContains(vocabulary.runVerbs, verb))
            return BuildSuggestions(session, converted, vocabulary.runTargets, kMaxShownCharacters);
        if (!verb.empty() && ListContains(vocabulary.stopVerbs, verb))
            return BuildSuggestions(session, converted, vocabulary.stopTargets, kMaxShownCharacters);
        if (verb.empty() && converted.size() >= kShortestVerbPrefix && converted.find(L' ') == std::wstring::npos) {
            std::wstring list;
            std::wstring first;
            SuggestVerbs(vocabulary.runVerbs, converted, list, first);
            SuggestVerbs(vocabulary.stopVerbs, converted, list, first);
            if (!list.empty()) {
                session.completion = std::move(first);
                return list;
            }
        }
    }
    return std::wstring();
}

} // namespace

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
    else if (configuration.understand)
        host.ShowResponse(SuggestInOtherLayout(vocabulary, session, trimmed));
    else
        host.ShowResponse(std::wstring());
}

} // namespace malvory
