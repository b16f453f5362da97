#pragma once

#include <string>
#include <string_view>

namespace malvory {

class AliasTable;
class Shell;

enum class LaunchKind { Launch, Stop };

inline constexpr std::wstring_view kPronounPairs = L"мои>Ваши|мой>Ваш|мою>Вашу";

// The reply for a failed shell open by its result code.
std::wstring ShellErrorText(int code);

// Turns the user's first-person possessives into the polite second person, inside words too.
std::wstring ReplacePronouns(std::wstring_view text);

// Opens a target (split into file and parameters at its first ".exe") through the shell and returns the
// reply.
std::wstring LaunchTarget(Shell& shell, const std::wstring& target, const std::wstring& argument, LaunchKind kind);

// Percent-encodes the characters that would change an address's structure ("#", "%", "&", "+" and "?"), and
// those never valid in one that could end it or split a command line around it: '"' and control characters.
std::wstring EncodeAddressDelimiters(std::wstring_view words);

// Chooses a search template for the argument from the search phrases, opens it through the shell and returns
// the reply.
std::wstring OpenSearch(Shell& shell, const AliasTable& searchTargets, const std::wstring& argument);

} // namespace malvory
