#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace malvory {

enum class CalendarQuestionKind { TimePoint = 0, Time = 1, Today = 2, Tomorrow = 3, Yesterday = 4, DaysInMonth = 5 };

// Recognises one of the six Russian time and date questions in an already trimmed and folded line.
// On a match writes the answer (worded for the current clock) and returns true; otherwise leaves it alone.
bool MatchCalendarQuestion(const std::wstring& line, std::wstring& answer);
// The same at a fixed instant, for tests.
bool MatchCalendarQuestion(const std::wstring& line, std::wstring& answer, std::time_t now);
// Only the recognition: the kind of the first row of the question table that matches the whole line, if any.
std::optional<CalendarQuestionKind> ClassifyCalendarQuestion(const std::wstring& line);

} // namespace malvory
