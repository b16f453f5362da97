#include "calendar/CalendarPhrasing.h"

#include "common/Text.h"
#include "platform/LocalTime.h"

#include <array>
#include <limits>
#include <string_view>

namespace malvory {

namespace {

// Month names in the genitive case, by month number 1-12 (index 0-11).
constexpr std::array<const wchar_t*, 12> kMonthGenitive = {
    L"Января", L"Февраля", L"Марта",    L"Апреля",  L"Мая",    L"Июня",
    L"Июля",   L"Августа", L"Сентября", L"Октября", L"Ноября", L"Декабря",
};

// What "%A" and "%B" give in the "C" locale, by tm_wday (0 = Sunday) and tm_mon; built here so that the user's
// locale never enters.
constexpr std::array<const wchar_t*, 7> kEnglishWeekday = {
    L"Sunday", L"Monday", L"Tuesday", L"Wednesday", L"Thursday", L"Friday", L"Saturday",
};
constexpr std::array<const wchar_t*, 12> kEnglishMonth = {
    L"January", L"February", L"March",     L"April",   L"May",      L"June",
    L"July",    L"August",   L"September", L"October", L"November", L"December",
};

// Russian weekday names, keyed by the English full weekday name.
struct WeekdayName {
    std::wstring_view english;
    const wchar_t* russian;
};
constexpr std::array<WeekdayName, 7> kWeekdayNames = {{
    {L"Monday", L"Понедельник"},
    {L"Tuesday", L"Вторник"},
    {L"Wednesday", L"Среда"},
    {L"Thursday", L"Четверг"},
    {L"Friday", L"Пятница"},
    {L"Saturday", L"Суббота"},
    {L"Sunday", L"Воскресенье"},
}};

constexpr std::array<int, 12> kCommonYearDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr std::array<int, 12> kLeapYearDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

struct UnitForms {
    wchar_t code;
    const wchar_t* one;
    const wchar_t* few;
    const wchar_t* many;
};
constexpr std::array<UnitForms, 5> kUnits = {{
    {L's', L"секунда", L"секунды", L"секунд"},
    {L'm', L"минута", L"минуты", L"минут"},
    {L'h', L"час", L"часа", L"часов"},
    {L'd', L"день", L"дня", L"дней"},
    {L'y', L"год", L"года", L"лет"},
}};

constexpr std::time_t kSecondsPerDay = 86400;

// Lookup in the weekday table; a key that is not there yields empty text.
std::wstring RussianWeekday(std::wstring_view english)
{
    for (const auto& entry : kWeekdayNames) {
        if (entry.english == english)
            return entry.russian;
    }
    return {};
}

std::wstring EnglishWeekday(const std::tm& fields)
{
    return (fields.tm_wday >= 0 && fields.tm_wday < 7) ? kEnglishWeekday[fields.tm_wday] : L"?";
}

std::wstring EnglishMonth(const std::tm& fields)
{
    return (fields.tm_mon >= 0 && fields.tm_mon < 12) ? kEnglishMonth[fields.tm_mon] : L"?";
}

std::wstring MonthGenitive(const std::tm& fields)
{
    return (fields.tm_mon >= 0 && fields.tm_mon < 12) ? kMonthGenitive[fields.tm_mon] : L"";
}

// Decimal digits, zero-padded on the left to at least `width` (the sign, if any, stands before the zeros).
std::wstring Padded(long long value, size_t width)
{
    const bool negative = value < 0;
    std::wstring digits = std::to_wstring(value);
    if (negative)
        digits.erase(0, 1);
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), L'0');
    return negative ? L"-" + digits : digits;
}

std::wstring YearText(const std::tm& fields)
{
    return Padded(static_cast<long long>(fields.tm_year) + 1900, 4);
}

// The local time of an instant in the system's time zone (TZ is read afresh), independent of the locale.
bool ToLocalTime(std::time_t instant, std::tm& fields)
{
    const std::optional<std::tm> local = LocalTime(instant);
    if (!local)
        return false;
    fields = *local;
    return true;
}

// One conversion that this file does not expand itself, as strftime would give it in the "C" locale,
// whatever the process locale is.
std::wstring ExpandInCLocale(std::wstring_view conversion, const std::tm& fields)
{
    // A field width beyond any sensible size: the conversion stays as written.
    return FormatTimeInCLocale(conversion, fields).value_or(std::wstring(conversion));
}

bool IsStrftimeFlag(wchar_t character)
{
    return character == L'_' || character == L'-' || character == L'0' || character == L'^' || character == L'#';
}

// Expands the strftime conversions of a text on the given local time, as the "C" locale would.
std::wstring ExpandConversions(std::wstring_view format, const std::tm& fields)
{
    std::wstring result;
    result.reserve(format.size() + 16);
    size_t position = 0;
    while (position < format.size()) {
        const wchar_t character = format[position];
        if (character != L'%') {
            result.push_back(character);
            ++position;
            continue;
        }
        if (position + 1 < format.size()) {
            bool expanded = true;
            switch (format[position + 1]) {
            case L'Y':
                result += YearText(fields);
                break;
            case L'm':
                result += Padded(fields.tm_mon + 1, 2);
                break;
            case L'd':
                result += Padded(fields.tm_mday, 2);
                break;
            case L'H':
                result += Padded(fields.tm_hour, 2);
                break;
            case L'M':
                result += Padded(fields.tm_min, 2);
                break;
            case L'S':
                result += Padded(fields.tm_sec, 2);
                break;
            case L'X':
                result += Padded(fields.tm_hour, 2) + L":" + Padded(fields.tm_min, 2) + L":" + Padded(fields.tm_sec, 2);
                break;
            case L'A':
                result += EnglishWeekday(fields);
                break;
            case L'B':
                result += EnglishMonth(fields);
                break;
            case L'%':
                result.push_back(L'%');
                break;
            default:
                expanded = false;
                break;
            }
            if (expanded) {
                position += 2;
                continue;
            }
        }
        // Any other conversion, with glibc's flags, field width and E/O modifier; an unknown one, or a "%" at
        // the very end, is copied as strftime copies it.
        size_t end = position + 1;
        while (end < format.size() && IsStrftimeFlag(format[end]))
            ++end;
        while (end < format.size() && format[end] >= L'0' && format[end] <= L'9')
            ++end;
        if (end < format.size() && (format[end] == L'E' || format[end] == L'O'))
            ++end;
        if (end < format.size())
            ++end;
        result += ExpandInCLocale(format.substr(position, end - position), fields);
        position = end;
    }
    return result;
}

std::wstring ComposeTimePoint(const std::wstring& format, const std::tm& fields)
{
    std::wstring text = ReplaceAll(format, L"%B", MonthGenitive(fields));
    text = ReplaceAll(text, L"%A", RussianWeekday(EnglishWeekday(fields)));
    return ExpandConversions(text, fields);
}

std::wstring ComposeTime(const std::tm& fields)
{
    return FormatCount(fields.tm_hour, L'h') + L" " + FormatCount(fields.tm_min, L'm');
}

// "%A, %d %B" with the Russian weekday, the day without a leading zero and the genitive month.
std::wstring ComposeDate(const std::tm& fields)
{
    return RussianWeekday(EnglishWeekday(fields)) + L", " + std::to_wstring(fields.tm_mday) + L" " +
           MonthGenitive(fields);
}

std::wstring YesterdayPrefix(std::wstring_view weekday)
{
    if (weekday == L"Понедельник" || weekday == L"Вторник" || weekday == L"Четверг")
        return L"Вчера был ";
    if (weekday == L"Среда" || weekday == L"Пятница" || weekday == L"Суббота")
        return L"Вчера была ";
    return L"Вчера было ";
}

std::wstring ComposeDaysInMonth(const std::tm& fields)
{
    if (fields.tm_mon < 0 || fields.tm_mon >= 12)
        return {};
    const int year = fields.tm_year + 1900;
    const int days = IsLeapYear(year) ? kLeapYearDays[fields.tm_mon] : kCommonYearDays[fields.tm_mon];
    return L"В этом месяце " + FormatCount(days, L'd');
}

} // namespace

std::wstring ComposeCalendarAnswer(int kind, const std::wstring& format)
{
    if (kind < 0 || kind > 5)
        return {};
    return ComposeCalendarAnswer(kind, format, std::time(nullptr));
}

std::wstring ComposeCalendarAnswer(int kind, const std::wstring& format, std::time_t now)
{
    std::tm fields{};
    switch (kind) {
    case 0: // TimePoint
        return ToLocalTime(now, fields) ? ComposeTimePoint(format, fields) : std::wstring();
    case 1: // Time
        return ToLocalTime(now, fields) ? ComposeTime(fields) : std::wstring();
    case 2: // Today
        return ToLocalTime(now, fields) ? L"Сегодня " + ComposeDate(fields) : std::wstring();
    case 3: // Tomorrow: exactly one day of clock time later
        if (now > std::numeric_limits<std::time_t>::max() - kSecondsPerDay ||
            !ToLocalTime(now + kSecondsPerDay, fields))
            return {};
        return L"Завтра будет " + ComposeDate(fields);
    case 4: // Yesterday: exactly one day of clock time earlier
        if (now < std::numeric_limits<std::time_t>::min() + kSecondsPerDay ||
            !ToLocalTime(now - kSecondsPerDay, fields))
            return {};
        return YesterdayPrefix(RussianWeekday(EnglishWeekday(fields))) + ComposeDate(fields);
    case 5: // DaysInMonth
        return ToLocalTime(now, fields) ? ComposeDaysInMonth(fields) : std::wstring();
    default:
        return {};
    }
}

std::wstring FormatCount(long long number, wchar_t unit)
{
    const long long category = number < 20 ? number : number % 10;
    for (const auto& forms : kUnits) {
        if (forms.code != unit)
            continue;
        const wchar_t* word = category == 1 ? forms.one : (category >= 2 && category <= 4) ? forms.few : forms.many;
        return std::to_wstring(number) + L" " + word;
    }
    // No caller passes another unit (left to the implementer): the number alone.
    return std::to_wstring(number);
}

bool IsLeapYear(int year)
{
    if (year % 100 != 0)
        return year % 4 == 0;
    return year % 400 == 0;
}

} // namespace malvory
