#pragma once

#include <functional>
#include <string>

namespace malvory {

struct Configuration;
struct ConfigPaths;
struct Vocabulary;

// What became of a phrase to learn.
enum class LearnOutcome {
    Stored,
    // A part of the phrase would read back as another phrase, or as something other than a run alias.
    PhraseRefused,
    // The phrase would read back as the run verb list.
    PhraseReserved,
    // The command would read back as another command, or would open or close a comment.
    CommandRefused,
    // A part of the phrase already has a target, which a learned record could never replace: the first
    // definition wins.
    PhraseDefined,
    // The learned-commands file could not be written; nothing was learned.
    NotWritten,
};

// Whether every "|"-separated part of the phrase, stored with the command, reads back at the next load as
// exactly that phrase (as the interpreter folds it) and that command, and as nothing else. Line breaks
// count as spaces, as they are stored.
LearnOutcome CheckLearnedCommand(const std::wstring& phrase, const std::wstring& command);

// Whether a "|"-separated part of the phrase already has a run target, from the configuration or learned
// before; such a phrase would keep that target.
bool DefinesPhrase(const Vocabulary& vocabulary, const std::wstring& phrase);

// Checks the pair (nothing is written for a phrase that DefinesPhrase), appends one record per part to the
// learned-commands file at `paths` and, once the file holds them, adds each part to runTargets, holding
// configuration.mutex; on a worker thread. The configuration and the paths outlive the append.
// Returns at once; `done` (if any) gets the outcome on the worker thread. Appends are serialised and each is
// written whole.
void AppendLearnedCommand(Configuration& configuration, const ConfigPaths& paths, std::wstring phrase,
                          std::wstring command, std::function<void(LearnOutcome)> done = {});

// The same work on the calling thread.
LearnOutcome AppendLearnedCommandNow(Configuration& configuration, const ConfigPaths& paths, const std::wstring& phrase,
                                     const std::wstring& command);

// Blocks until every append started so far has finished (for an orderly exit and for tests).
void WaitForLearnedCommands();

} // namespace malvory
