#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace malvory {

struct Configuration;
struct Session;
class CommandHost;
class AliasTable;

// The first word (trimmed, folded) and the rest (trimmed, not folded) of a text; both empty without a space.
std::pair<std::wstring, std::wstring> SplitFirstWord(std::wstring_view text);

// Lists «verb alias» + "\n\r" for every key that begins with the rest of the text, in table order, and sets
// session.completion to the first of them (empty when none matched). The list stops once it is longer than
// `enough` characters.
std::wstring BuildSuggestions(Session& session, std::wstring_view text, const AliasTable& table,
                              std::size_t enough = std::wstring::npos);

// Shows the suggestions for the prompt's whole text on the host's response line: the run or stop phrases
// that follow the prompt's verb.
void SuggestCompletion(const Configuration& configuration, Session& session, CommandHost& host,
                       std::wstring_view promptText);

inline constexpr std::wstring_view kSuggestionSeparator = L"\n\r";

} // namespace malvory
