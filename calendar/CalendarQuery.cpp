/*
 * Recognises six fixed Russian date and time questions by testing a line against a table of
 * whole-line patterns in order. On a match, it words the answer through ComposeCalendarAnswer. The
 * table is a function-local static, so every call shares the patterns compiled on first use. Both
 * MatchCalendarQuestion overloads classify first and leave the answer untouched when nothing
 * matches. The enum value is cast to int, so its numbering must stay in step with the kinds
 * ComposeCalendarAnswer handles.
 */
#include "calendar/CalendarQuery.h"

#include "calendar/CalendarPhrasing.h"

#include <boost/regex.hpp>

#include <array>
#include <optional>

namespace malvory {

namespace {

// The time-stamp format passed for every kind; only TimePoint uses it.
constexpr const wchar_t* kTimeStampFormat = L"Текущее время %Y, %A, %B %d, %X";

// Pairs a compiled pattern with the kind a match yields.
struct QuestionRow {
    boost::wregex pattern;
    CalendarQuestionKind kind;
};

// The question table, in the order of testing: the first row that matches the whole line decides.
// Perl syntax, case-sensitive, no other options; compiled once on first use.
const std::array<QuestionRow, 6>& QuestionTable()
{
    // Each leading word, such as "а", "скажи" or "мне", is optional and followed by an optional
    // space. So "который час" and "скажи мне который час" both reach the Time row.
    static const std::array<QuestionRow, 6> table{{
        {boost::wregex(L"^((а)?)([ ]?)((скажи)?)([ ]?)((мне)?)([ ]?)(точка времени|точку времени)$",
                       boost::regex_constants::perl),
         CalendarQuestionKind::TimePoint},
        {boost::wregex(L"^((а)?)([ ]?)((скажи)?)([ ]?)((мне)?)([ ]?)((какое|сколько|который)?)([ ]?)((сейчас)?)"
                       L"([ ]?)(время|времени|час|часов)$",
                       boost::regex_constants::perl),
         CalendarQuestionKind::Time},
        {boost::wregex(L"^((а)?)([ ]?)((скажи)?)([ ]?)((мне)?)([ ]?)((какой|какая|сегодняшнюю)?)([ ]?)"
                       L"((сейчас|сегодня)?)([ ]?)(день|дата|дату)$",
                       boost::regex_constants::perl),
         CalendarQuestionKind::Today},
        {boost::wregex(L"^((а)?)([ ]?)((скажи)?)([ ]?)((мне)?)([ ]?)((завтра|будет)?)([ ]?)((будет|завтра)?)([ ]?)"
                       L"(какой|какая|завтрашнюю)([ ]?)((завтра|будет)?)([ ]?)((будет|завтра)?)([ ]?)"
                       L"(день|дата|дату)$",
                       boost::regex_constants::perl),
         CalendarQuestionKind::Tomorrow},
        {boost::wregex(L"^((а)?)([ ]?)((скажи)?)([ ]?)((мне)?)([ ]?)((вчера|был|была)?)([ ]?)((был|была|вчера)?)"
                       L"([ ]?)(какой|какая|вчерашнюю)([ ]?)((вчера|был|была)?)([ ]?)((был|была|вчера)?)([ ]?)"
                       L"(день|дата|дату)$",
                       boost::regex_constants::perl),
         CalendarQuestionKind::Yesterday},
        {boost::wregex(L"^((а)?)([ ]?)((скажи)?)([ ]?)((мне)?)([ ]?)(сколько|в этом месяце)([ ]?)((дней)?)([ ]?)"
                       L"(сколько|в этом месяце)([ ]?)((дней)?)$",
                       boost::regex_constants::perl),
         CalendarQuestionKind::DaysInMonth},
    }};
    return table;
}

} // namespace

// regex_match needs the whole line to match, not a part of it.
std::optional<CalendarQuestionKind> ClassifyCalendarQuestion(const std::wstring& line)
{
    for (const auto& row : QuestionTable()) {
        // The patterns are case-sensitive, so a line that still has capitals matches no row.
        if (boost::regex_match(line, row.pattern))
            return row.kind;
    }
    return std::nullopt;
}

bool MatchCalendarQuestion(const std::wstring& line, std::wstring& answer)
{
    const auto kind = ClassifyCalendarQuestion(line);
    if (!kind)
        return false;
    // The format is passed for every kind, but only TimePoint reads it.
    answer = ComposeCalendarAnswer(static_cast<int>(*kind), kTimeStampFormat);
    return true;
}

bool MatchCalendarQuestion(const std::wstring& line, std::wstring& answer, std::time_t now)
{
    const auto kind = ClassifyCalendarQuestion(line);
    if (!kind)
        return false;
    // The instant goes through unchanged, so Tomorrow and Yesterday are taken one day from it.
    answer = ComposeCalendarAnswer(static_cast<int>(*kind), kTimeStampFormat, now);
    return true;
}

} // namespace malvory
