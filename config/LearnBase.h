#pragma once

#include <string>

namespace malvory {

struct SettingsStore;

// Appends one record per "|"-separated part of the phrase to the learned-commands file and adds each part to
// runTargets, on a worker thread; returns at once and reports nothing. Line breaks become spaces, so a record
// can never spill into raw configuration lines. Appends are serialised and each is written whole.
void AppendLearnedCommand(SettingsStore& settings, std::wstring phrase, std::wstring command);

// The same work on the calling thread; returns whether the file could be written.
bool AppendLearnedCommandNow(SettingsStore& settings, const std::wstring& phrase, const std::wstring& command);

// Blocks until every append started so far has finished (for an orderly exit and for tests).
void WaitForLearnedCommands();

} // namespace malvory
