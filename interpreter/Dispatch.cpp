/*
 * Carries out one typed or recognised line. The line is folded and trimmed, then tried in a fixed
 * order: the command-prompt word, a calendar question, the reload pattern, a verb phrase, and
 * finally the unknown-command reply. A verb phrase is matched with one pattern built from all
 * three verb lists and cached in the session. It then goes to the run, stop or search table, or,
 * failing all of them, to an offer to learn it. With understanding on, RunsAsItStands predicts
 * that same order without side effects, and only lines it rejects are handed to the session's
 * understanding index.
 */
#include "interpreter/Dispatch.h"

#include "calendar/CalendarQuery.h"
#include "common/CommandHost.h"
#include "common/Pattern.h"
#include "common/Shell.h"
#include "common/Text.h"
#include "config/Configuration.h"
#include "interpreter/Launch.h"
#include "interpreter/Reload.h"
#include "interpreter/Session.h"
#include "interpreter/Understanding.h"

#include <optional>
#include <vector>

namespace malvory {

namespace {

// Compares character by character after folding each one, so strings of different lengths never
// match. For example, "RUN" and "run" are equal.
bool EqualFolded(std::wstring_view left, std::wstring_view right)
{
    if (left.size() != right.size())
        return false;
    for (size_t i = 0; i < left.size(); ++i) {
        if (FoldCharacter(left[i]) != FoldCharacter(right[i]))
            return false;
    }
    return true;
}

} // namespace

// For list "run|open" and word "open": item "run" fails, position moves to 4, no further "|" is
// found, and "open" matches. An empty list or a trailing "|" yields an empty item, which matches
// an empty word.
bool ListContains(std::wstring_view list, std::wstring_view word)
{
    // Runs on every keystroke: compared in place, without folded copies.
    size_t position = 0;
    for (;;) {
        size_t end = list.find(L'|', position);
        std::wstring_view item = list.substr(position, end == std::wstring_view::npos ? list.npos : end - position);
        if (EqualFolded(item, word))
            return true;
        if (end == std::wstring_view::npos)
            return false;
        position = end + 1;
    }
}

// On a miss, target is left as it was.
bool LookupTarget(const AliasTable& table, const std::wstring& phrase, std::wstring& target)
{
    auto found = table.Lookup(phrase);
    if (!found)
        return false;
    target = std::move(*found);
    return true;
}

namespace {

struct VerbPhrase {
    std::wstring verb;
    std::wstring argument;
};

// `compiled` keeps the pattern until a reload changes the verb lists.
std::optional<VerbPhrase> MatchVerbPhrase(const Vocabulary& vocabulary, CachedPattern& compiled,
                                          const std::wstring& line)
{
    // For "open notepad", group 1 is "open" and the last group is "notepad". Exactly one space
    // must follow the verb. The lists are inserted unescaped, so their characters act as pattern
    // syntax.
    const std::wstring text =
        L"(" + vocabulary.runVerbs + L"|" + vocabulary.searchVerbs + L"|" + vocabulary.stopVerbs + L")([ ]{1})(.*)";
    std::vector<std::wstring> groups;
    // The size check keeps groups[1] in range.
    if (!compiled.MatchWhole(text, line, &groups) || groups.size() < 4)
        return std::nullopt;
    // The verb lists may hold groups of their own; the verb is the first group, the rest the last.
    return VerbPhrase{FoldCase(TrimView(groups[1])), Trim(groups.back())};
}

// Tried in the order run, stop, search. A run verb whose phrase is not in the run table falls
// through to the stop and search checks, and then to learning. The branch is set on every path.
std::wstring CarryOutVerbPhrase(const Vocabulary& vocabulary, CommandHost& host, const std::wstring& line,
                                const VerbPhrase& phrase, CommandBranch& branch)
{
    std::wstring target;
    if (ListContains(vocabulary.runVerbs, phrase.verb) &&
        LookupTarget(vocabulary.runTargets, phrase.argument, target)) {
        branch = CommandBranch::Launch;
        return LaunchTarget(host.SystemShell(), target, phrase.argument, LaunchKind::Launch);
    }
    if (ListContains(vocabulary.stopVerbs, phrase.verb) &&
        LookupTarget(vocabulary.stopTargets, phrase.argument, target)) {
        branch = CommandBranch::Stop;
        return LaunchTarget(host.SystemShell(), target, phrase.argument, LaunchKind::Stop);
    }
    if (ListContains(vocabulary.searchVerbs, phrase.verb)) {
        branch = CommandBranch::Search;
        return OpenSearch(host.SystemShell(), vocabulary.searchTargets, phrase.argument);
    }
    // The offer to learn comes with the unknown-command reply for the whole line.
    branch = CommandBranch::Learn;
    host.OfferToLearn(phrase.argument);
    return FillPlaceholder(kUnknownCommandReply, line);
}

// Whether dispatch would carry the folded line out rather than answer that it is unknown or offer to learn it;
// carries nothing out.
bool RunsAsItStands(Configuration& configuration, Session& session, const std::wstring& line)
{
    // Must follow ExecuteCommand's order. If the two diverge, understanding may rewrite lines that
    // would have run, or skip lines that would not. The reload case is only matched here, never
    // carried out.
    if (line == kCommandPromptWord || ClassifyCalendarQuestion(line))
        return true;
    if (session.reloadPattern.MatchWhole(configuration.reloadPattern, line))
        return true;
    const Vocabulary& vocabulary = configuration.vocabulary;
    const auto phrase = MatchVerbPhrase(vocabulary, session.verbPattern, line);
    if (!phrase)
        return false;
    std::wstring target;
    // Same conditions as CarryOutVerbPhrase, but nothing is launched.
    return (ListContains(vocabulary.runVerbs, phrase->verb) &&
            LookupTarget(vocabulary.runTargets, phrase->argument, target)) ||
           (ListContains(vocabulary.stopVerbs, phrase->verb) &&
            LookupTarget(vocabulary.stopTargets, phrase->argument, target)) ||
           ListContains(vocabulary.searchVerbs, phrase->verb);
}

} // namespace

Understood UnderstandCommand(Configuration& configuration, Session& session, const std::wstring& line)
{
    // The index is built when the session has none yet, or when the vocabulary has changed since
    // it was built.
    if (!session.understanding || !session.understanding->IsCurrent(configuration.vocabulary))
        session.understanding = std::make_shared<UnderstandingIndex>(configuration.vocabulary);
    // The callback lets the index test each candidate phrase against the real dispatch rules.
    return session.understanding->Understand(
        line, [&](const std::wstring& candidate) { return RunsAsItStands(configuration, session, candidate); });
}

CommandBranch ExecuteCommand(Configuration& configuration, Session& session, ConfigLoader& loader, CommandHost& host,
                             std::wstring line)
{
    // Folded and trimmed first so that every check below sees the same form. A blank line returns
    // without a reply and leaves lastCommand unchanged.
    line = FoldCase(TrimView(line));
    if (line.empty())
        return CommandBranch::Ignored;

    std::wstring understood;
    // A Guess is only offered, and the typed line is kept as lastCommand. A Resolved phrase
    // replaces the line and prefixes its note to the reply. Any other result leaves the line
    // unchanged.
    if (configuration.understand && !RunsAsItStands(configuration, session, line)) {
        Understood meaning = UnderstandCommand(configuration, session, line);
        if (meaning.kind == Understood::Kind::Guess) {
            session.lastCommand = line;
            host.ShowResponse(FillPlaceholder(kGuessReply, meaning.phrase));
            host.OfferInPrompt(meaning.phrase);
            return CommandBranch::Offer;
        }
        if (meaning.kind == Understood::Kind::Resolved) {
            understood = FillPlaceholder(kUnderstoodReply, meaning.phrase);
            line = std::move(meaning.phrase);
        }
    }

    CommandBranch branch;
    std::wstring reply;
    // Order matters: a line matching both the reload pattern and a verb phrase reloads.
    if (line == kCommandPromptWord) {
        branch = CommandBranch::CommandPrompt;
        host.SystemShell().OpenCommandPrompt();
        reply = kCommandPromptReply;
    } else if (MatchCalendarQuestion(line, reply)) {
        branch = CommandBranch::Calendar;
    } else if (auto reloaded =
                   ReloadConfiguration(configuration.reloadPattern, session.reloadPattern, loader, host, line)) {
        branch = CommandBranch::Reload;
        reply = std::move(*reloaded);
    } else if (auto phrase = MatchVerbPhrase(configuration.vocabulary, session.verbPattern, line)) {
        reply = CarryOutVerbPhrase(configuration.vocabulary, host, line, *phrase, branch);
    } else {
        branch = CommandBranch::Unknown;
        reply = FillPlaceholder(kUnknownCommandReply, line);
    }
    // After a rewrite this holds the resolved phrase, not the typed text.
    session.lastCommand = line;
    // One reply, so that the response line shows both lines and the console prints both.
    host.ShowResponse(understood.empty() ? reply : understood + L"\n" + reply);
    return branch;
}

CommandBranch ExecuteRecognisedPhrase(Configuration& configuration, Session& session, ConfigLoader& loader,
                                      CommandHost& host, const std::wstring& phrase)
{
    // Checked on the raw phrase before trimming. A phrase of exactly kMaxPhraseLength still runs.
    if (phrase.size() > kMaxPhraseLength) {
        host.ShowResponse(FillPlaceholder(kPhraseTooLongReply, std::to_wstring(kMaxPhraseLength)));
        return CommandBranch::TooLong;
    }
    return ExecuteCommand(configuration, session, loader, host, phrase);
}

} // namespace malvory
