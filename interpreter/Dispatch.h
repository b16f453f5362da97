#pragma once

#include "interpreter/Understanding.h"

#include <string>
#include <string_view>

namespace malvory {

struct Configuration;
struct Session;
class AliasTable;
class CommandHost;
class ConfigLoader;

// Whether the folded word equals one of the folded "|"-separated words of the list (empty words count).
bool ListContains(std::wstring_view list, std::wstring_view word);

// The target of the phrase when the table holds it exactly.
bool LookupTarget(const AliasTable& table, const std::wstring& phrase, std::wstring& target);

// How a line was handled; the front ends only need the reply, tests look at the branch.
enum class CommandBranch {
    Ignored,
    CommandPrompt,
    Calendar,
    Reload,
    Launch,
    Stop,
    Search,
    Learn,
    Unknown,
    TooLong,
    // A near phrase offered in the prompt; nothing was carried out.
    Offer,
};

// Normalises one line, carries out what it asks through the host and shows its reply there (a reload first
// shows that it reads the settings); blank lines are ignored. The reload phrase reloads the configuration
// through the loader; the line is kept in the session. With the understanding option on, a line that would not
// run as it stands goes through the understanding tiers: a phrase they resolve runs with «Понял: …» before its
// reply, a guessed one is only offered in the prompt.
CommandBranch ExecuteCommand(Configuration& configuration, Session& session, ConfigLoader& loader, CommandHost& host,
                             std::wstring line);

// What the understanding tiers make of a folded line that does not run as it stands; carries nothing out. The
// session's index is built again first when the configuration changed since it was built.
Understood UnderstandCommand(Configuration& configuration, Session& session, const std::wstring& line);

// A recognised phrase runs as a typed line when the prompt could hold it (kMaxPhraseLength); a longer one is
// not run at all, since a cut command could do something else than was said, and the reply says so.
CommandBranch ExecuteRecognisedPhrase(Configuration& configuration, Session& session, ConfigLoader& loader,
                                      CommandHost& host, const std::wstring& phrase);

inline constexpr std::wstring_view kCommandPromptWord = L"cmd";
inline constexpr std::wstring_view kCommandPromptReply = L"Запускаю командную строку ...";
inline constexpr std::wstring_view kUnknownCommandReply = L"Команды \"%01\" не существует";
inline constexpr std::wstring_view kUnderstoodReply = L"Понял: %01";
inline constexpr std::wstring_view kGuessReply = L"Возможно, вы имели в виду «%01»? Enter — выполнить";
inline constexpr std::wstring_view kPhraseTooLongReply =
    L"Фраза слишком длинная: в команде может быть не больше %01 знаков";

} // namespace malvory
