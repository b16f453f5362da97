/*
 * Learns run aliases while the program runs. Each part of a phrase, with its command, is first
 * proved to read back unchanged through the UTF-8 decoding, comment stripping and entry parsing
 * that a load uses. It is then appended as a record to the learned-commands file and inserted into
 * runTargets. Appends run on detached threads tracked by a shared pending count, and
 * WaitForLearnedCommands waits for that count to reach zero.
 */
#include "config/LearnBase.h"

#include "common/Text.h"
#include "config/ConfigPaths.h"
#include "config/ConfigReader.h"
#include "config/Configuration.h"
#include "config/Settings.h"
#include "platform/Files.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace malvory {

namespace {

// Counts appends started and not yet finished, guarded by g_pendingMutex; g_pendingDone is
// signalled when the count returns to zero.
std::mutex g_pendingMutex;
std::condition_variable g_pendingDone;
int g_pending = 0;

// The check and the append both pass their text through this, so a stored record always stays on
// one line and matches what was checked.
std::wstring WithoutLineBreaks(std::wstring text)
{
    for (auto& character : text) {
        if (character == L'\n' || character == L'\r')
            character = L' ';
    }
    return text;
}

std::wstring Record(const std::wstring& part, const std::wstring& command)
{
    // For example, part «mail» with command «thunderbird» gives «[run_mail] = thunderbird;».
    return L"[run_" + part + L"] = " + command + L";";
}

// Reads the record back the way a load does and tells whether it means exactly "part → command".
bool ReadsBackAs(const std::wstring& part, const std::wstring& command)
{
    const std::wstring record = Record(part, command);
    bool complete = false;
    if (DecodeUtf8(EncodeUtf8(record), &complete) != record || !complete)
        return false;
    // A "*/" would close a comment that an earlier line left open and let the text after it through.
    if (record.find(L"*/") != std::wstring::npos)
        return false;
    bool commentOpen = false;
    if (StripComments(record, commentOpen) != record || commentOpen)
        return false;
    Configuration readBack;
    ApplyConfigLines(readBack, {record});
    const Vocabulary& vocabulary = readBack.vocabulary;
    // A record that changed the run verb list, or produced anything but exactly one target, would
    // not be a plain run alias.
    if (vocabulary.runVerbs != Vocabulary().runVerbs || vocabulary.runTargets.Size() != 1)
        return false;
    return vocabulary.runTargets.Lookup(FoldCase(TrimView(part))) == Trim(command);
}

} // namespace

LearnOutcome CheckLearnedCommand(const std::wstring& rawPhrase, const std::wstring& rawCommand)
{
    const std::wstring phrase = WithoutLineBreaks(rawPhrase);
    const std::wstring command = WithoutLineBreaks(rawCommand);
    // Each part is tried first with the plain command «x», so a failure there is blamed on the
    // phrase; only then is the real command tried.
    for (const auto& part : Split(phrase, L'|')) {
        // «aliases» would form the key run_aliases, which sets the verb list instead of adding a
        // target.
        if (FoldCase(TrimView(part)) == L"aliases")
            return LearnOutcome::PhraseReserved;
        if (!ReadsBackAs(part, L"x"))
            return LearnOutcome::PhraseRefused;
        if (!ReadsBackAs(part, command))
            return LearnOutcome::CommandRefused;
    }
    return LearnOutcome::Stored;
}

bool DefinesPhrase(const Vocabulary& vocabulary, const std::wstring& rawPhrase)
{
    for (const auto& part : Split(WithoutLineBreaks(rawPhrase), L'|')) {
        // A load holds the folded phrase; a part learned since holds it as it was entered.
        if (vocabulary.runTargets.Lookup(FoldCase(TrimView(part))) || vocabulary.runTargets.Lookup(part))
            return true;
    }
    return false;
}

LearnOutcome AppendLearnedCommandNow(Configuration& configuration, const ConfigPaths& paths,
                                     const std::wstring& rawPhrase, const std::wstring& rawCommand)
{
    if (auto outcome = CheckLearnedCommand(rawPhrase, rawCommand); outcome != LearnOutcome::Stored)
        return outcome;
    const std::wstring phrase = WithoutLineBreaks(rawPhrase);
    const std::wstring command = WithoutLineBreaks(rawCommand);
    // The lock spans the DefinesPhrase check, the write and the insert, so two appends of one
    // phrase cannot both pass the check, and a load cannot slip in between them.
    std::lock_guard lock(configuration.mutex);
    if (paths.configFolder.empty())
        return LearnOutcome::NotWritten;
    if (DefinesPhrase(configuration.vocabulary, phrase))
        return LearnOutcome::PhraseDefined;
    const auto parts = Split(phrase, L'|');
    std::wstring records;
    // Each record starts with a line break, so it begins a new line even when the file ends
    // without one.
    for (const auto& part : parts)
        records += L"\n" + Record(part, command);
    if (!AppendToFile(paths.configFolder + paths.learnBaseName, EncodeUtf8(records)))
        return LearnOutcome::NotWritten;
    // Only what the file holds is learned, so that nothing works now that is gone after a restart.
    for (const auto& part : parts)
        configuration.vocabulary.runTargets.Insert(part, command);
    return LearnOutcome::Stored;
}

void AppendLearnedCommand(Configuration& configuration, const ConfigPaths& paths, std::wstring phrase,
                          std::wstring command, std::function<void(LearnOutcome)> done)
{
    {
        std::lock_guard lock(g_pendingMutex);
        ++g_pending;
    }
    // Captured by reference, so the caller must keep both alive until the worker ends;
    // WaitForLearnedCommands lets it wait for that.
    std::thread([&configuration, &paths, phrase = std::move(phrase), command = std::move(command),
                 done = std::move(done)] {
        const LearnOutcome outcome = AppendLearnedCommandNow(configuration, paths, phrase, command);
        if (done)
            done(outcome);
        // Decremented only after done returns, so WaitForLearnedCommands also waits for the
        // callbacks.
        std::lock_guard lock(g_pendingMutex);
        if (--g_pending == 0)
            g_pendingDone.notify_all();
    }).detach();
}

void WaitForLearnedCommands()
{
    std::unique_lock lock(g_pendingMutex);
    g_pendingDone.wait(lock, [] { return g_pending == 0; });
}

} // namespace malvory
