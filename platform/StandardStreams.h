#pragma once

#include <optional>
#include <string>

namespace malvory {

// The console mode's standard streams. A stream that is a console window carries characters (on Windows through
// WriteConsoleW and ReadConsoleW, so that any code page shows Cyrillic); pipes and files carry UTF-8 bytes.

enum class StandardStream { Output, Error };

// Writes the text and a line end, and flushes.
void WriteStandardLine(StandardStream stream, const std::wstring& text);

// The next line of standard input without its line end; nothing at the end of the input. Bytes that are no
// UTF-8 become U+FFFD instead of cutting the line.
std::optional<std::wstring> ReadStandardLine();

// Whether the console mode has an input of its own here. A graphical program started from a command prompt
// has none that it may read: the prompt goes on reading the console. It then shows `refusal` in that console
// (or on its standard error) and answers false.
bool HasConsoleModeInput(const std::wstring& refusal);

} // namespace malvory
