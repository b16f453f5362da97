#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace malvory {

// A console's own handle (not a pipe or file that stands in for one).
bool IsConsole(HANDLE handle);

// Writes the text and a line end to a console as characters.
bool WriteConsoleLine(HANDLE console, const std::wstring& text);

// The next line typed at a console, without its line end; nothing at its end (Ctrl+Z at the start of a line,
// as the C runtime takes it) or on an error. Characters typed past the line wait in `pending`.
std::optional<std::wstring> ReadConsoleLine(HANDLE console, std::wstring& pending);

} // namespace malvory
