#include "interpreter/Dispatch.h"

#include "calendar/CalendarQuery.h"
#include "common/CommandHost.h"
#include "common/Pattern.h"
#include "common/Shell.h"
#include "common/Text.h"
#include "config/Reload.h"
#include "config/SettingsStore.h"
#include "interpreter/Launch.h"

#include <optional>
#include <vector>

namespace malvory {

namespace {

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

std::optional<VerbPhrase> MatchVerbPhrase(const SettingsStore& settings, const std::wstring& line)
{
    // Recompiled only when a reload changed the verb lists.
    static CachedPattern pattern;
    const std::wstring text =
        L"(" + settings.runVerbs + L"|" + settings.searchVerbs + L"|" + settings.stopVerbs + L")([ ]{1})(.*)";
    std::vector<std::wstring> groups;
    if (!pattern.MatchWhole(text, line, &groups) || groups.size() < 4)
        return std::nullopt;
    // The verb lists may hold groups of their own; the verb is the first group, the rest the last.
    return VerbPhrase{FoldCase(TrimView(groups[1])), Trim(groups.back())};
}

std::wstring CarryOutVerbPhrase(SettingsStore& settings, CommandHost& host, const std::wstring& line,
                                const VerbPhrase& phrase, CommandBranch& branch)
{
    std::wstring target;
    if (ListContains(settings.runVerbs, phrase.verb) && LookupTarget(settings.runTargets, phrase.argument, target)) {
        branch = CommandBranch::Launch;
        return LaunchTarget(host.SystemShell(), target, phrase.argument, LaunchKind::Launch);
    }
    if (ListContains(settings.stopVerbs, phrase.verb) && LookupTarget(settings.stopTargets, phrase.argument, target)) {
        branch = CommandBranch::Stop;
        return LaunchTarget(host.SystemShell(), target, phrase.argument, LaunchKind::Stop);
    }
    if (ListContains(settings.searchVerbs, phrase.verb)) {
        branch = CommandBranch::Search;
        return OpenSearch(host.SystemShell(), settings, phrase.argument);
    }
    branch = CommandBranch::Learn;
    host.OfferToLearn(phrase.argument);
    return FillPlaceholder(kUnknownCommandReply, line);
}

} // namespace

CommandBranch ExecuteCommand(SettingsStore& settings, CommandHost& host, std::wstring line, const FileSource& files)
{
    line = FoldCase(TrimView(line));
    if (line.empty())
        return CommandBranch::Ignored;

    CommandBranch branch;
    std::wstring reply;
    if (line == kCommandPromptWord) {
        branch = CommandBranch::CommandPrompt;
        host.SystemShell().OpenCommandPrompt();
        reply = kCommandPromptReply;
    } else if (MatchCalendarQuestion(line, reply)) {
        branch = CommandBranch::Calendar;
    } else if (auto reloaded = ReloadConfiguration(settings, host, line, files)) {
        branch = CommandBranch::Reload;
        reply = std::move(*reloaded);
    } else if (auto phrase = MatchVerbPhrase(settings, line)) {
        reply = CarryOutVerbPhrase(settings, host, line, *phrase, branch);
    } else {
        branch = CommandBranch::Unknown;
        reply = FillPlaceholder(kUnknownCommandReply, line);
    }
    settings.lastCommand = line;
    host.ShowResponse(reply);
    return branch;
}

CommandBranch ExecuteRecognisedPhrase(SettingsStore& settings, CommandHost& host, const std::wstring& phrase)
{
    if (phrase.size() > kMaxPhraseLength) {
        host.ShowResponse(FillPlaceholder(kPhraseTooLongReply, std::to_wstring(kMaxPhraseLength)));
        return CommandBranch::TooLong;
    }
    return ExecuteCommand(settings, host, phrase);
}

} // namespace malvory
