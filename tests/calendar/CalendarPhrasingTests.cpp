// Wording the calendar answers in Russian.
#include "calendar/CalendarPhrasing.h"
#include "calendar/CalendarQuery.h"

#include "CalendarTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <ctime>
#include <string>
#include <vector>

namespace malvory::calendar_test {
namespace {

// Format used by the time-point kind. The time and days-in-month kinds answer the same with an
// empty format.
constexpr const wchar_t* kFormat = L"Текущее время %Y, %A, %B %d, %X";

// Kinds passed to ComposeCalendarAnswer as plain ints; anything outside 0..5 gives empty text.
enum Kind { kTimePoint = 0, kTime = 1, kToday = 2, kTomorrow = 3, kYesterday = 4, kDaysInMonth = 5 };

struct AnswerCase {
    const char* zone;
    std::time_t now;
    int kind;
    const wchar_t* format;
    const wchar_t* answer;
};

// TimeZoneTest supplies UseZone; each case sets its zone before composing.
class AnswerTableTest : public TimeZoneTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerTableTest, WordsTheAnswer)
{
    const AnswerCase& expected = GetParam();
    UseZone(expected.zone);
    // Compared as UTF-8 so that a failure prints readable text.
    EXPECT_EQ(Utf8(ComposeCalendarAnswer(expected.kind, expected.format, expected.now)), Utf8(expected.answer))
        << "zone " << expected.zone << ", instant " << expected.now << ", kind " << expected.kind;
}

// The unit word agrees with the number: 21 → час, 22 and 23 → часа, 11 and 20 → часов. Seconds are
// dropped, so 01:31:59 gives 31 минута. In Berlin, 01:00 UTC on 2017-03-26 is already 03:00 CEST.
INSTANTIATE_TEST_SUITE_P(
    Time, AnswerTableTest,
    ::testing::Values(AnswerCase{"UTC", Utc(2017, 1, 16, 21, 1), kTime, kFormat, L"21 час 1 минута"},
                      AnswerCase{"UTC", Utc(2017, 1, 16, 22, 23), kTime, kFormat, L"22 часа 23 минуты"},
                      AnswerCase{"UTC", Utc(2017, 1, 16, 11, 12), kTime, kFormat, L"11 часов 12 минут"},
                      AnswerCase{"UTC", Utc(2017, 1, 16, 0, 0), kTime, kFormat, L"0 часов 0 минут"},
                      AnswerCase{"UTC", Utc(2017, 1, 16, 2, 5), kTime, kFormat, L"2 часа 5 минут"},
                      AnswerCase{"UTC", Utc(2017, 1, 16, 1, 31, 59), kTime, kFormat, L"1 час 31 минута"},
                      AnswerCase{"UTC", Utc(2017, 1, 16, 4, 44), kTime, kFormat, L"4 часа 44 минуты"},
                      AnswerCase{"UTC", Utc(2017, 1, 16, 20, 40), kTime, kFormat, L"20 часов 40 минут"},
                      AnswerCase{"UTC", Utc(2017, 1, 16, 23, 59, 59), kTime, kFormat, L"23 часа 59 минут"},
                      AnswerCase{"UTC", Utc(2017, 1, 16, 14, 35, 7), kTime, L"", L"14 часов 35 минут"},
                      // Tokyo is nine hours ahead of UTC.
                      AnswerCase{"Asia/Tokyo", Utc(2017, 1, 16, 14, 35, 7), kTime, kFormat, L"23 часа 35 минут"},
                      AnswerCase{"Asia/Tokyo", Utc(2017, 1, 16, 15, 0), kTime, kFormat, L"0 часов 0 минут"},
                      // Berlin: CET in winter, CEST in summer.
                      AnswerCase{"Europe/Berlin", Utc(2017, 1, 16, 14, 35), kTime, kFormat, L"15 часов 35 минут"},
                      AnswerCase{"Europe/Berlin", Utc(2017, 7, 16, 14, 35), kTime, kFormat, L"16 часов 35 минут"},
                      AnswerCase{"Europe/Berlin", Utc(2017, 3, 26, 0, 59), kTime, kFormat, L"1 час 59 минут"},
                      AnswerCase{"Europe/Berlin", Utc(2017, 3, 26, 1, 0), kTime, kFormat, L"3 часа 0 минут"}));

// Leap years follow the Gregorian rule: 2000 and 2016 give 29 days; 1900, 2100 and 2017 give 28.
// 31 takes день, 30 takes дней.
INSTANTIATE_TEST_SUITE_P(
    DaysInMonth, AnswerTableTest,
    ::testing::Values(AnswerCase{"UTC", Utc(2017, 1, 16), kDaysInMonth, kFormat, L"В этом месяце 31 день"},
                      AnswerCase{"UTC", Utc(2017, 4, 1), kDaysInMonth, kFormat, L"В этом месяце 30 дней"},
                      AnswerCase{"UTC", Utc(2017, 2, 10), kDaysInMonth, kFormat, L"В этом месяце 28 дней"},
                      AnswerCase{"UTC", Utc(2100, 2, 10), kDaysInMonth, kFormat, L"В этом месяце 28 дней"},
                      AnswerCase{"UTC", Utc(2016, 2, 10), kDaysInMonth, kFormat, L"В этом месяце 29 дней"},
                      AnswerCase{"UTC", Utc(2000, 2, 10), kDaysInMonth, kFormat, L"В этом месяце 29 дней"},
                      AnswerCase{"UTC", Utc(1900, 2, 10), kDaysInMonth, kFormat, L"В этом месяце 28 дней"},
                      AnswerCase{"UTC", Utc(2017, 12, 31, 23, 59, 59), kDaysInMonth, L"", L"В этом месяце 31 день"},
                      AnswerCase{"UTC", Utc(2017, 6, 30), kDaysInMonth, kFormat, L"В этом месяце 30 дней"},
                      // 2017-02-28 23:30 UTC is already March in Tokyo.
                      AnswerCase{"Asia/Tokyo", Utc(2017, 2, 28, 23, 30), kDaysInMonth, kFormat,
                                 L"В этом месяце 31 день"},
                      AnswerCase{"UTC", Utc(2017, 2, 28, 23, 30), kDaysInMonth, kFormat, L"В этом месяце 28 дней"}));

// Yesterday's prefix agrees with the weekday's gender: был for Понедельник, Вторник and Четверг;
// была for Среда, Пятница and Суббота; было for Воскресенье. Month names are in the genitive.
INSTANTIATE_TEST_SUITE_P(
    Dates, AnswerTableTest,
    ::testing::Values(
        AnswerCase{"UTC", Utc(2017, 1, 16, 14, 35, 7), kToday, kFormat, L"Сегодня Понедельник, 16 Января"},
        AnswerCase{"UTC", Utc(2017, 1, 16, 14, 35, 7), kTomorrow, kFormat, L"Завтра будет Вторник, 17 Января"},
        AnswerCase{"UTC", Utc(2017, 1, 16, 14, 35, 7), kYesterday, kFormat, L"Вчера было Воскресенье, 15 Января"},
        AnswerCase{"UTC", Utc(2017, 3, 5, 9, 5, 3), kToday, kFormat, L"Сегодня Воскресенье, 5 Марта"},
        AnswerCase{"UTC", Utc(2016, 12, 31, 12), kTomorrow, kFormat, L"Завтра будет Воскресенье, 1 Января"},
        AnswerCase{"UTC", Utc(2017, 1, 1, 12), kYesterday, kFormat, L"Вчера была Суббота, 31 Декабря"},
        AnswerCase{"UTC", Utc(2017, 1, 2, 12), kYesterday, kFormat, L"Вчера было Воскресенье, 1 Января"},
        AnswerCase{"UTC", Utc(2016, 2, 28, 12), kTomorrow, kFormat, L"Завтра будет Понедельник, 29 Февраля"},
        AnswerCase{"UTC", Utc(2017, 3, 1, 12), kYesterday, kFormat, L"Вчера был Вторник, 28 Февраля"},
        // The format text is ignored by the date kinds.
        AnswerCase{"UTC", Utc(2017, 1, 16, 14, 35, 7), kToday, L"%Y", L"Сегодня Понедельник, 16 Января"},
        // The gender of yesterday's weekday picks the prefix.
        AnswerCase{"UTC", Utc(2017, 1, 17, 12), kYesterday, kFormat, L"Вчера был Понедельник, 16 Января"},
        AnswerCase{"UTC", Utc(2017, 1, 18, 12), kYesterday, kFormat, L"Вчера был Вторник, 17 Января"},
        AnswerCase{"UTC", Utc(2017, 1, 19, 12), kYesterday, kFormat, L"Вчера была Среда, 18 Января"},
        AnswerCase{"UTC", Utc(2017, 1, 20, 12), kYesterday, kFormat, L"Вчера был Четверг, 19 Января"},
        AnswerCase{"UTC", Utc(2017, 1, 21, 12), kYesterday, kFormat, L"Вчера была Пятница, 20 Января"},
        AnswerCase{"UTC", Utc(2017, 1, 22, 12), kYesterday, kFormat, L"Вчера была Суббота, 21 Января"},
        AnswerCase{"UTC", Utc(2017, 1, 23, 12), kYesterday, kFormat, L"Вчера было Воскресенье, 22 Января"},
        // Tokyo: 2017-01-16 15:00 UTC is Tuesday 2017-01-17 00:00 there.
        AnswerCase{"Asia/Tokyo", Utc(2017, 1, 16, 15), kToday, kFormat, L"Сегодня Вторник, 17 Января"},
        AnswerCase{"Asia/Tokyo", Utc(2017, 1, 16, 14, 59, 59), kToday, kFormat, L"Сегодня Понедельник, 16 Января"},
        AnswerCase{"Asia/Tokyo", Utc(2016, 12, 31, 20), kYesterday, kFormat, L"Вчера была Суббота, 31 Декабря"},
        AnswerCase{"Asia/Tokyo", Utc(2016, 12, 31, 14, 59), kTomorrow, kFormat,
                   L"Завтра будет Воскресенье, 1 Января"}));

// One day is exactly 86400 seconds of clock time: near a change of daylight-saving time the shifted local
// time may fall on the same date or two dates away.
INSTANTIATE_TEST_SUITE_P(
    BerlinDaylightSaving, AnswerTableTest,
    ::testing::Values(
        // Spring: 2017-03-26 02:00 CET becomes 03:00 CEST.
        // 2017-03-27 00:30 CEST (22:30 UTC the day before).
        AnswerCase{"Europe/Berlin", Utc(2017, 3, 26, 22, 30), kToday, kFormat, L"Сегодня Понедельник, 27 Марта"},
        AnswerCase{"Europe/Berlin", Utc(2017, 3, 26, 22, 30), kYesterday, kFormat, L"Вчера была Суббота, 25 Марта"},
        AnswerCase{"Europe/Berlin", Utc(2017, 3, 26, 22, 30), kTomorrow, kFormat, L"Завтра будет Вторник, 28 Марта"},
        // 2017-03-25 23:30 CET: a day of clock time later is 2017-03-27 00:30 CEST.
        AnswerCase{"Europe/Berlin", Utc(2017, 3, 25, 22, 30), kToday, kFormat, L"Сегодня Суббота, 25 Марта"},
        AnswerCase{"Europe/Berlin", Utc(2017, 3, 25, 22, 30), kTomorrow, kFormat,
                   L"Завтра будет Понедельник, 27 Марта"},
        // Autumn: 2017-10-29 03:00 CEST becomes 02:00 CET.
        // 2017-10-29 00:30 CEST: a day of clock time later is 2017-10-29 23:30 CET.
        AnswerCase{"Europe/Berlin", Utc(2017, 10, 28, 22, 30), kToday, kFormat, L"Сегодня Воскресенье, 29 Октября"},
        AnswerCase{"Europe/Berlin", Utc(2017, 10, 28, 22, 30), kTomorrow, kFormat,
                   L"Завтра будет Воскресенье, 29 Октября"},
        // 2017-10-29 23:30 CET: a day of clock time earlier is 2017-10-29 00:30 CEST.
        AnswerCase{"Europe/Berlin", Utc(2017, 10, 29, 22, 30), kToday, kFormat, L"Сегодня Воскресенье, 29 Октября"},
        AnswerCase{"Europe/Berlin", Utc(2017, 10, 29, 22, 30), kYesterday, kFormat,
                   L"Вчера было Воскресенье, 29 Октября"},
        AnswerCase{"Europe/Berlin", Utc(2017, 10, 28, 22, 30), kTimePoint, kFormat,
                   L"Текущее время 2017, Воскресенье, Октября 29, 00:30:00"},
        AnswerCase{"Europe/Berlin", Utc(2017, 10, 29, 22, 30), kTimePoint, kFormat,
                   L"Текущее время 2017, Воскресенье, Октября 29, 23:30:00"}));

// Monday 2017-01-16 14:35:07 UTC, shared by the time-point cases.
const std::time_t kMonday = Utc(2017, 1, 16, 14, 35, 7);

// The time point expands the format in the zone's local time. Month and weekday names are in
// Russian, and other conversions match strftime's "C" locale output.
INSTANTIATE_TEST_SUITE_P(
    TimePoint, AnswerTableTest,
    ::testing::Values(
        AnswerCase{"UTC", kMonday, kTimePoint, kFormat, L"Текущее время 2017, Понедельник, Января 16, 14:35:07"},
        AnswerCase{"UTC", Utc(2017, 3, 5, 9, 5, 3), kTimePoint, kFormat,
                   L"Текущее время 2017, Воскресенье, Марта 05, 09:05:03"},
        AnswerCase{"Asia/Tokyo", kMonday, kTimePoint, kFormat, L"Текущее время 2017, Понедельник, Января 16, 23:35:07"},
        AnswerCase{"Asia/Tokyo", Utc(2017, 12, 31, 15, 0, 1), kTimePoint, kFormat,
                   L"Текущее время 2018, Понедельник, Января 01, 00:00:01"},
        // Conversions expanded here.
        AnswerCase{"UTC", kMonday, kTimePoint, L"%Y-%m-%d %H:%M:%S", L"2017-01-16 14:35:07"},
        AnswerCase{"UTC", kMonday, kTimePoint, L"%X", L"14:35:07"},
        AnswerCase{"UTC", kMonday, kTimePoint, L"Сейчас %H:%M", L"Сейчас 14:35"},
        AnswerCase{"UTC", kMonday, kTimePoint, L"100%% %%%%", L"100% %%"},
        AnswerCase{"UTC", kMonday, kTimePoint, L"%B %A", L"Января Понедельник"},
        AnswerCase{"UTC", kMonday, kTimePoint, L"", L""},
        AnswerCase{"UTC", kMonday, kTimePoint, L"без преобразований", L"без преобразований"},
        // "%B" and "%A" are replaced as texts first, even after "%%".
        AnswerCase{"UTC", kMonday, kTimePoint, L"%%B", L"%Января"},
        AnswerCase{"UTC", kMonday, kTimePoint, L"%%A", L"%Понедельник"},
        // Other conversions as strftime gives them in the "C" locale.
        AnswerCase{"UTC", kMonday, kTimePoint, L"%a %b %j %e %y %p", L"Mon Jan 016 16 17 PM"},
        AnswerCase{"UTC", kMonday, kTimePoint, L"%c", L"Mon Jan 16 14:35:07 2017"},
        AnswerCase{"UTC", kMonday, kTimePoint, L"%x %D %R %T", L"01/16/17 01/16/17 14:35 14:35:07"},
        AnswerCase{"UTC", kMonday, kTimePoint, L"%Z %z", L"UTC +0000"},
        AnswerCase{"Europe/Berlin", kMonday, kTimePoint, L"%Z %z", L"CET +0100"},
        AnswerCase{"Asia/Tokyo", kMonday, kTimePoint, L"%Z %z", L"JST +0900"},
        AnswerCase{"UTC", kMonday, kTimePoint, L"%s", L"1484577307"},
        AnswerCase{"UTC", kMonday, kTimePoint, L"%-d.%-m.%Ey %Od", L"16.1.17 16"},
        AnswerCase{"UTC", kMonday, kTimePoint, L"%10Y", L"0000002017"},
        // Unknown conversions and a final "%" stay as written.
        AnswerCase{"UTC", kMonday, kTimePoint, L"%Я %! 50%", L"%Я %! 50%"},
        AnswerCase{"UTC", kMonday, kTimePoint, L"%", L"%"},
        // The year has four digits.
        AnswerCase{"UTC", Utc(999, 6, 1), kTimePoint, L"%Y", L"0999"}));

TEST(CalendarPhrasing, MonthNamesInTheGenitive)
{
    // Genitive forms for months 1 to 12 in order.
    const wchar_t* const names[] = {L"Января", L"Февраля", L"Марта",    L"Апреля",  L"Мая",    L"Июня",
                                    L"Июля",   L"Августа", L"Сентября", L"Октября", L"Ноября", L"Декабря"};
    for (int month = 1; month <= 12; ++month) {
        // Noon on the 15th is in the same month in any zone, whatever zone the process has.
        const std::time_t middle = Utc(2017, month, 15, 12);
        // Outside a fixture the zone is whatever the process has; noon on the 15th is in the month anywhere.
        EXPECT_EQ(Utf8(ComposeCalendarAnswer(kTimePoint, L"%B", middle)), Utf8(names[month - 1])) << month;
        // %m is two digits with a leading zero: month 3 gives "03".
        EXPECT_EQ(Utf8(ComposeCalendarAnswer(kTimePoint, L"%m", middle)),
                  month < 10 ? "0" + std::to_string(month) : std::to_string(month));
    }
}

TEST(CalendarPhrasing, KindOutOfRangeGivesEmptyText)
{
    // Negative kinds and kinds from 6 up give empty text, both with an explicit instant and
    // without one.
    for (int kind : {-1, 6, 7, 100, -100}) {
        EXPECT_TRUE(ComposeCalendarAnswer(kind, kFormat, Utc(2017, 1, 16)).empty()) << kind;
        EXPECT_TRUE(ComposeCalendarAnswer(kind, kFormat).empty()) << kind;
    }
}

// A number, a one-letter unit code (y, s, d, m, h) and the expected text.
struct CountCase {
    long long number;
    wchar_t unit;
    const wchar_t* text;
};

class FormatCountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(FormatCountTest, AgreesTheUnitWord)
{
    // FormatCount writes the number, a space and the unit word in the form the number requires.
    EXPECT_EQ(Utf8(FormatCount(GetParam().number, GetParam().unit)), Utf8(GetParam().text));
}

// Every unit in each of its three forms: 1 год, 2 года, 5 лет.
INSTANTIATE_TEST_SUITE_P(Units, FormatCountTest,
                         ::testing::Values(CountCase{1, L'y', L"1 год"}, CountCase{3, L's', L"3 секунды"},
                                           CountCase{15, L'd', L"15 дней"}, CountCase{1, L's', L"1 секунда"},
                                           CountCase{5, L's', L"5 секунд"}, CountCase{1, L'm', L"1 минута"},
                                           CountCase{2, L'm', L"2 минуты"}, CountCase{0, L'm', L"0 минут"},
                                           CountCase{1, L'h', L"1 час"}, CountCase{4, L'h', L"4 часа"},
                                           CountCase{0, L'h', L"0 часов"}, CountCase{1, L'd', L"1 день"},
                                           CountCase{2, L'd', L"2 дня"}, CountCase{5, L'd', L"5 дней"},
                                           CountCase{2, L'y', L"2 года"}, CountCase{5, L'y', L"5 лет"}));

// 11 to 19 take the third form, while 21, 31, 41 and 51 return to the first and 22, 24 and 33 take
// the second.
INSTANTIATE_TEST_SUITE_P(Numbers, FormatCountTest,
                         ::testing::Values(CountCase{0, L'h', L"0 часов"}, CountCase{1, L'h', L"1 час"},
                                           CountCase{2, L'h', L"2 часа"}, CountCase{3, L'h', L"3 часа"},
                                           CountCase{4, L'h', L"4 часа"}, CountCase{5, L'h', L"5 часов"},
                                           CountCase{10, L'h', L"10 часов"}, CountCase{11, L'h', L"11 часов"},
                                           CountCase{12, L'h', L"12 часов"}, CountCase{14, L'h', L"14 часов"},
                                           CountCase{19, L'h', L"19 часов"}, CountCase{20, L'h', L"20 часов"},
                                           CountCase{21, L'h', L"21 час"}, CountCase{22, L'h', L"22 часа"},
                                           CountCase{24, L'h', L"24 часа"}, CountCase{25, L'h', L"25 часов"},
                                           CountCase{30, L'd', L"30 дней"}, CountCase{31, L'd', L"31 день"},
                                           CountCase{28, L'd', L"28 дней"}, CountCase{29, L'd', L"29 дней"},
                                           CountCase{41, L'm', L"41 минута"}, CountCase{51, L'm', L"51 минута"},
                                           CountCase{59, L'm', L"59 минут"}, CountCase{33, L'm', L"33 минуты"},
                                           CountCase{100, L'y', L"100 лет"}, CountCase{101, L'y', L"101 год"},
                                           // By the rule of the class (n % 10 from 20 on), not by usual Russian.
                                           CountCase{111, L'y', L"111 год"}, CountCase{112, L's', L"112 секунды"},
                                           // Negative numbers take the third form.
                                           CountCase{-1, L'h', L"-1 часов"}, CountCase{-2, L'd', L"-2 дней"},
                                           // Another unit code gives the number alone (left to the implementer).
                                           CountCase{5, L'x', L"5"}, CountCase{1, L'H', L"1"}));

struct LeapCase {
    int year;
    bool leap;
};

class IsLeapYearTest : public ::testing::TestWithParam<LeapCase> {};

// Gregorian rule: divisible by 4, except centuries not divisible by 400.
TEST_P(IsLeapYearTest, FollowsTheGregorianRule)
{
    EXPECT_EQ(IsLeapYear(GetParam().year), GetParam().leap) << GetParam().year;
}

// Year 0 counts as leap, since it is divisible by 400; year 1 does not.
INSTANTIATE_TEST_SUITE_P(Years, IsLeapYearTest,
                         ::testing::Values(LeapCase{2016, true}, LeapCase{2017, false}, LeapCase{2000, true},
                                           LeapCase{2100, false}, LeapCase{1900, false}, LeapCase{2400, true},
                                           LeapCase{2024, true}, LeapCase{2023, false}, LeapCase{1996, true},
                                           LeapCase{4, true}, LeapCase{1, false}, LeapCase{0, true}));

// The answers do not depend on the locale of the process.
class LocaleIndependenceTest : public TimeZoneTest {
protected:
    void SetUp() override
    {
        TimeZoneTest::SetUp();
        // setlocale with nullptr only queries the current locale. If it returns null, the "C"
        // default is kept for restoring.
        if (const char* current = std::setlocale(LC_ALL, nullptr))
            savedLocale_ = current;
    }
    void TearDown() override
    {
        // The locale is restored before the base fixture tears down the zone.
        std::setlocale(LC_ALL, savedLocale_.c_str());
        TimeZoneTest::TearDown();
    }

    // Thirty answers in a fixed order: for each of three instants, kinds 0 to 5, one time point
    // with locale-sensitive conversions, and three matched questions. Index 0 is the first
    // instant's time point; index 6 is its locale-sensitive format.
    static std::vector<std::string> AllAnswers()
    {
        std::vector<std::string> answers;
        for (std::time_t now : {Utc(2017, 1, 16, 14, 35, 7), Utc(2017, 3, 5, 9, 5, 3), Utc(2016, 2, 29, 23, 0)}) {
            for (int kind = 0; kind <= 5; ++kind)
                answers.push_back(Utf8(ComposeCalendarAnswer(kind, kFormat, now)));
            answers.push_back(Utf8(ComposeCalendarAnswer(kTimePoint, L"%a %b %c %x %X %p %Я", now)));
            std::wstring answer;
            for (const wchar_t* line : {L"точка времени", L"который час", L"какой вчера был день"}) {
                // The answer is cleared before each question so each entry holds only that
                // question's answer.
                answer.clear();
                EXPECT_TRUE(MatchCalendarQuestion(line, answer, now));
                answers.push_back(Utf8(answer));
            }
        }
        return answers;
    }

private:
    std::string savedLocale_ = "C";
};

TEST_F(LocaleIndependenceTest, SameAnswersInTheCAndUtf8Locales)
{
    // Berlin is UTC+1 in January, so 14:35:07 UTC reads 15:35:07.
    UseZone("Europe/Berlin");
    // setlocale returns null when the locale is unavailable. The test then stops instead of
    // comparing two answers from an unchanged locale.
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    const auto inC = AllAnswers();
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    const auto inUtf8 = AllAnswers();
    EXPECT_EQ(inC, inUtf8);
    EXPECT_EQ(inUtf8[0], Utf8(L"Текущее время 2017, Понедельник, Января 16, 15:35:07"));
    // %a, %b, %c, %x, %X and %p expand as in the "C" locale even under C.UTF-8, and the unknown %Я
    // stays as written.
    EXPECT_EQ(inUtf8[6], Utf8(L"Mon Jan Mon Jan 16 15:35:07 2017 01/16/17 15:35:07 PM %Я"));
}

} // namespace
} // namespace malvory::calendar_test
