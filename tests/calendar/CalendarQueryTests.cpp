// Recognising the six calendar questions.
#include "calendar/CalendarPhrasing.h"
#include "calendar/CalendarQuery.h"
#include "common/Text.h"

#include "CalendarTestSupport.h"

#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>

namespace malvory::calendar_test {
namespace {

// The reference answer is built with this format. At the reference instant it gives "Текущее время
// 2017, Понедельник, Января 16, 14:35:07", which matches the TimePoint answer checked in
// AnswersAreWordedAtTheGivenInstant.
constexpr const wchar_t* kFormat = L"Текущее время %Y, %A, %B %d, %X";

// Each row pairs one input line with the kind it must be classified as.
struct QuestionCase {
    const wchar_t* line;
    std::optional<CalendarQuestionKind> kind; // nullopt: no calendar question
};

// Both kinds are compared as names, so a failed EXPECT_EQ prints "Today" against "none" instead of
// raw enum values.
std::string KindName(std::optional<CalendarQuestionKind> kind)
{
    if (!kind)
        return "none";
    switch (*kind) {
    case CalendarQuestionKind::TimePoint:
        return "TimePoint";
    case CalendarQuestionKind::Time:
        return "Time";
    case CalendarQuestionKind::Today:
        return "Today";
    case CalendarQuestionKind::Tomorrow:
        return "Tomorrow";
    case CalendarQuestionKind::Yesterday:
        return "Yesterday";
    case CalendarQuestionKind::DaysInMonth:
        return "DaysInMonth";
    }
    // This is reached only if the enum holds a value that none of the six cases lists.
    return "?";
}

// The parameters come from the six instantiations below. TimeZoneTest saves TZ in SetUp and
// restores it in TearDown, so UseZone in a row does not leak into later tests.
class QuestionTableTest : public TimeZoneTest, public ::testing::WithParamInterface<QuestionCase> {};

// Each row is checked twice. ClassifyCalendarQuestion must give the row's kind.
// MatchCalendarQuestion must report a match exactly when a kind is expected, and its answer must
// equal ComposeCalendarAnswer for that kind, kFormat and the same instant.
TEST_P(QuestionTableTest, RecognisesTheKindAndWordsItsAnswer)
{
    // UTC keeps the worded answer the same on every machine. Both sides of the comparison use the
    // same instant, so the zone only has to be fixed, not chosen.
    UseZone("UTC");
    const QuestionCase& question = GetParam();
    const std::wstring line = question.line;
    SCOPED_TRACE(Utf8(line));
    EXPECT_EQ(KindName(ClassifyCalendarQuestion(line)), KindName(question.kind));

    // The reference instant is Monday 16 January 2017, 14:35:07 UTC. The later zone test shows the
    // answers worded at this instant.
    const std::time_t now = Utc(2017, 1, 16, 14, 35, 7);
    // The answer is pre-filled with a marker so the no-match branch can show that
    // MatchCalendarQuestion leaves it alone.
    std::wstring answer = L"прежний ответ";
    const bool matched = MatchCalendarQuestion(line, answer, now);
    EXPECT_EQ(matched, question.kind.has_value());
    if (question.kind)
        EXPECT_EQ(Utf8(answer), Utf8(ComposeCalendarAnswer(static_cast<int>(*question.kind), kFormat, now)));
    else
        EXPECT_EQ(Utf8(answer), Utf8(L"прежний ответ")); // left alone on no match
}

// These short aliases keep the case tables below compact.
constexpr auto kTimePoint = CalendarQuestionKind::TimePoint;
constexpr auto kTime = CalendarQuestionKind::Time;
constexpr auto kToday = CalendarQuestionKind::Today;
constexpr auto kTomorrow = CalendarQuestionKind::Tomorrow;
constexpr auto kYesterday = CalendarQuestionKind::Yesterday;
constexpr auto kDaysInMonth = CalendarQuestionKind::DaysInMonth;

// Each instantiation name prefixes its generated test names. "аскажимне время" shows that the
// optional leading words may run together with no space between them.
INSTANTIATE_TEST_SUITE_P(Time, QuestionTableTest,
                         ::testing::Values(QuestionCase{L"который час", kTime}, QuestionCase{L"время", kTime},
                                           QuestionCase{L"час", kTime}, QuestionCase{L"сколько часов", kTime},
                                           QuestionCase{L"а скажи мне сколько сейчас времени", kTime},
                                           QuestionCase{L"аскажимне время", kTime},
                                           QuestionCase{L"сколько сейчас времени", kTime},
                                           QuestionCase{L"какое время", kTime}, QuestionCase{L"сейчас час", kTime},
                                           QuestionCase{L"скажи который час", kTime},
                                           // A left-out word keeps both of its optional spaces.
                                           QuestionCase{L"который  час", kTime}, QuestionCase{L"а  время", kTime},
                                           // The matcher does not trim: the first optional space may lead.
                                           QuestionCase{L" время", kTime},
                                           // Five optional spaces stand before the time word when every optional
                                           // word is left out.
                                           QuestionCase{L"     время", kTime}));

// "точка" and "точку" are both accepted, after any of the optional "а", "скажи" and "мне".
INSTANTIATE_TEST_SUITE_P(TimePoint, QuestionTableTest,
                         ::testing::Values(QuestionCase{L"точка времени", kTimePoint},
                                           QuestionCase{L"скажи точку времени", kTimePoint},
                                           QuestionCase{L"а скажи мне точку времени", kTimePoint},
                                           QuestionCase{L"мне точка времени", kTimePoint}));

// "день" alone and "дата" with "какая" both count as asking for today.
INSTANTIATE_TEST_SUITE_P(Today, QuestionTableTest,
                         ::testing::Values(QuestionCase{L"какая сегодня дата", kToday},
                                           QuestionCase{L"сегодняшнюю дату", kToday}, QuestionCase{L"день", kToday},
                                           // Fits rows 3, 4 and 5; the first row wins.
                                           QuestionCase{L"какой день", kToday}, QuestionCase{L"какая дата", kToday},
                                           QuestionCase{L"скажи мне сегодняшнюю дату", kToday},
                                           QuestionCase{L"какой сейчас день", kToday},
                                           QuestionCase{L"какой  день", kToday}));

// "завтра" may come before or after "какой", and "будет" may stand before it. The day word must
// still end the line.
INSTANTIATE_TEST_SUITE_P(Tomorrow, QuestionTableTest,
                         ::testing::Values(QuestionCase{L"какой завтра день", kTomorrow},
                                           QuestionCase{L"завтрашнюю дату", kTomorrow},
                                           QuestionCase{L"будет завтра какая дата", kTomorrow},
                                           QuestionCase{L"какой будет завтра день", kTomorrow},
                                           QuestionCase{L"завтра какой день", kTomorrow},
                                           QuestionCase{L"а скажи мне завтрашнюю дату", kTomorrow},
                                           QuestionCase{L"какой завтра  день", kTomorrow}));

// "какой был день" contains no "вчера" but is still Yesterday, so the past-tense "был" alone is
// enough to select this kind.
INSTANTIATE_TEST_SUITE_P(Yesterday, QuestionTableTest,
                         ::testing::Values(QuestionCase{L"какой вчера был день", kYesterday},
                                           QuestionCase{L"вчера какой был день", kYesterday},
                                           QuestionCase{L"какая была вчера дата", kYesterday},
                                           QuestionCase{L"скажи мне вчерашнюю дату", kYesterday},
                                           QuestionCase{L"вчерашнюю дату", kYesterday},
                                           QuestionCase{L"какой был день", kYesterday},
                                           QuestionCase{L"была вчера какая дата", kYesterday}));

// "сколько сколько" matches even though "дней" is absent. This row is satisfied by two occurrences
// of "сколько" or "в этом месяце" in either order.
INSTANTIATE_TEST_SUITE_P(DaysInMonth, QuestionTableTest,
                         ::testing::Values(QuestionCase{L"сколько дней в этом месяце", kDaysInMonth},
                                           QuestionCase{L"в этом месяце сколько дней", kDaysInMonth},
                                           QuestionCase{L"сколько сколько", kDaysInMonth},
                                           QuestionCase{L"скажи сколько дней в этом месяце", kDaysInMonth},
                                           QuestionCase{L"сколько в этом месяце", kDaysInMonth},
                                           QuestionCase{L"в этом месяце сколько", kDaysInMonth}));

// Each line here must classify as no question, and the pre-filled answer must survive unchanged.
INSTANTIATE_TEST_SUITE_P(NoQuestion, QuestionTableTest,
                         ::testing::Values(
                             // Row 6 needs "сколько" or "в этом месяце" twice.
                             QuestionCase{L"сколько дней", std::nullopt},
                             // The day word must come last.
                             QuestionCase{L"какой день будет завтра", std::nullopt},
                             QuestionCase{L"какое сегодня время", std::nullopt}, QuestionCase{L"сегодня", std::nullopt},
                             // Any character outside the patterns prevents the match.
                             QuestionCase{L"который час?", std::nullopt},
                             // Case-sensitive: the matcher does no folding.
                             QuestionCase{L"Который час", std::nullopt}, QuestionCase{L"ВРЕМЯ", std::nullopt},
                             QuestionCase{L"Точка времени", std::nullopt},
                             // No trimming and no searching inside the line.
                             QuestionCase{L"который час ", std::nullopt}, QuestionCase{L"время ", std::nullopt},
                             QuestionCase{L"скажи который час пожалуйста", std::nullopt},
                             QuestionCase{L"который   час", std::nullopt}, QuestionCase{L"      время", std::nullopt},
                             QuestionCase{L"который\tчас", std::nullopt}, QuestionCase{L"", std::nullopt},
                             QuestionCase{L"открыть блокнот", std::nullopt}, QuestionCase{L"точка", std::nullopt},
                             QuestionCase{L"сколько", std::nullopt}, QuestionCase{L"завтра день", std::nullopt},
                             QuestionCase{L"вчера", std::nullopt},
                             // Latin "o" is not Cyrillic "о".
                             QuestionCase{L"кoторый час", std::nullopt}, QuestionCase{L"ё", std::nullopt}));

// FoldCase is what lets a caller accept capitals. The instant 0 is enough here because only the
// match result is checked.
TEST(CalendarQuery, FoldedLineMatchesWhereTheUnfoldedOneDoesNot)
{
    std::wstring answer;
    EXPECT_FALSE(MatchCalendarQuestion(L"Который час", answer, 0));
    EXPECT_TRUE(MatchCalendarQuestion(FoldCase(L"Который час"), answer, 0));
    EXPECT_TRUE(MatchCalendarQuestion(FoldCase(L"СКАЖИ ТОЧКУ ВРЕМЕНИ"), answer, 0));
}

class CalendarQueryZoneTest : public TimeZoneTest {};

// Worked answers at 14:35:07 UTC on Monday 16 January 2017: the time is worded as hours and
// minutes, tomorrow is Tuesday the 17th, yesterday is Sunday the 15th, and January has 31 days.
TEST_F(CalendarQueryZoneTest, AnswersAreWordedAtTheGivenInstant)
{
    UseZone("UTC");
    const std::time_t now = Utc(2017, 1, 16, 14, 35, 7);
    const struct {
        const wchar_t* line;
        const wchar_t* answer;
    } cases[] = {
        {L"точка времени", L"Текущее время 2017, Понедельник, Января 16, 14:35:07"},
        {L"который час", L"14 часов 35 минут"},
        {L"какая сегодня дата", L"Сегодня Понедельник, 16 Января"},
        {L"какой завтра день", L"Завтра будет Вторник, 17 Января"},
        {L"какой вчера был день", L"Вчера было Воскресенье, 15 Января"},
        {L"сколько дней в этом месяце", L"В этом месяце 31 день"},
    };
    for (const auto& question : cases) {
        std::wstring answer;
        // The ASSERT ends the test at the first line that fails to match, so no answer is compared
        // against a line that was never recognised.
        ASSERT_TRUE(MatchCalendarQuestion(question.line, answer, now)) << Utf8(question.line);
        EXPECT_EQ(Utf8(answer), Utf8(question.answer));
    }
}

TEST_F(CalendarQueryZoneTest, BerlinDaylightSavingChanges)
{
    // Utc(2017, 3, 26, 22, 30) is 00:30 CEST on 27 March in this zone. The expected 25 March is
    // the Berlin date 24 elapsed hours earlier.
    UseZone("Europe/Berlin");
    std::wstring answer;
    // 2017-03-27 00:30 CEST; one day of clock time earlier is 2017-03-25 23:30 CET.
    ASSERT_TRUE(MatchCalendarQuestion(L"какой вчера был день", answer, Utc(2017, 3, 26, 22, 30)));
    // The verb agrees with the weekday: "была" for Суббота here, "было" for Воскресенье in the UTC
    // table.
    EXPECT_EQ(Utf8(answer), Utf8(L"Вчера была Суббота, 25 Марта"));
    // 2017-10-29 00:30 CEST; one day of clock time later is 2017-10-29 23:30 CET.
    ASSERT_TRUE(MatchCalendarQuestion(L"какой завтра день", answer, Utc(2017, 10, 28, 22, 30)));
    // Utc(2017, 10, 28, 22, 30) is 00:30 CEST on 29 October. 24 elapsed hours later is 23:30 CET
    // on the same date, so "tomorrow" names 29 October.
    EXPECT_EQ(Utf8(answer), Utf8(L"Завтра будет Воскресенье, 29 Октября"));
}

// With no instant given, MatchCalendarQuestion reads the clock itself. Each call is bracketed by
// two time() reads and compared with a call at that instant only when both reads agree.
TEST_F(CalendarQueryZoneTest, WithoutAnInstantTheClockIsReadAtTheCall)
{
    // A zone other than UTC checks that both calls word the answer in the same local time.
    UseZone("Asia/Tokyo");
    // These lines cover the TimePoint, Time, Today and DaysInMonth kinds. "какой день" is a Today
    // question.
    for (const wchar_t* line : {L"точка времени", L"который час", L"какой день", L"сколько дней в этом месяце"}) {
        // Retry when the second changes between the reads.
        bool compared = false;
        // After five attempts that each straddle a second boundary, compared stays false and the
        // EXPECT_TRUE below reports it.
        for (int attempt = 0; attempt < 5 && !compared; ++attempt) {
            const std::time_t before = std::time(nullptr);
            std::wstring answer;
            ASSERT_TRUE(MatchCalendarQuestion(line, answer));
            const std::time_t after = std::time(nullptr);
            // The reads differ, so the instant the call used is unknown. Skip the comparison and
            // try again.
            if (before != after)
                continue;
            std::wstring expected;
            ASSERT_TRUE(MatchCalendarQuestion(line, expected, before));
            EXPECT_EQ(Utf8(answer), Utf8(expected));
            compared = true;
        }
        EXPECT_TRUE(compared);
    }
    // The two-argument form must also leave the answer untouched on no match; "сколько дней" needs
    // a second "сколько" or "в этом месяце".
    std::wstring untouched = L"прежний";
    EXPECT_FALSE(MatchCalendarQuestion(L"сколько дней", untouched));
    EXPECT_EQ(Utf8(untouched), Utf8(L"прежний"));
}

} // namespace
} // namespace malvory::calendar_test
