#pragma once

#include <ctime>
#include <string>

namespace malvory {

// Words the answer of a question kind (0-5) for the current local time; other kinds give empty text.
// The format text is used only by the time-point kind.
std::wstring ComposeCalendarAnswer(int kind, const std::wstring& format);
std::wstring ComposeCalendarAnswer(int kind, const std::wstring& format, std::time_t now);

// A number followed by the agreeing Russian unit word; units "s", "m", "h", "d", "y".
// Another unit code gives the number alone.
std::wstring FormatCount(long long number, wchar_t unit);

bool IsLeapYear(int year);

} // namespace malvory
