#include "platform/LocalTime.h"

#include <windows.h>

#include <locale.h>
#include <stdlib.h>
#include <time.h>
#include <wchar.h>

#include <cstdint>

namespace malvory {

namespace {

// The conversions the C runtime's wcsftime knows. It ends the process on any other, and it has none of
// glibc's flags (but "#"), widths or E/O modifiers: those are left to the caller as unexpanded.
bool IsRuntimeConversion(std::wstring_view conversion)
{
    constexpr std::wstring_view kLetters = L"aAbBcdHIjmMpSUwWxXyYzZ";
    if (conversion.size() < 2 || conversion.front() != L'%')
        return false;
    const std::wstring_view rest = conversion.substr(conversion.size() == 3 && conversion[1] == L'#' ? 2 : 1);
    return rest.size() == 1 && kLetters.find(rest.front()) != std::wstring_view::npos;
}

bool IsAsciiLetter(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// TZ as the C runtime reads it: a three-letter name, then the offset and the summer name if any ("UTC",
// "MSK-3", "EST5EDT"). The zone names of POSIX systems ("Europe/Berlin", ":Asia/Tokyo"), which Wine, MSYS and
// Cygwin pass on to Windows programs, it would read as UTC with American summer time.
bool IsRuntimeZoneRule(std::wstring_view rule)
{
    if (rule.size() < 3 || !IsAsciiLetter(rule[0]) || !IsAsciiLetter(rule[1]) || !IsAsciiLetter(rule[2]))
        return false;
    if (rule.size() == 3)
        return true;
    const wchar_t next = rule[3];
    return next == L'+' || next == L'-' || (next >= L'0' && next <= L'9');
}

int DayOfYear(const SYSTEMTIME& date)
{
    constexpr int kDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int year = date.wYear;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return kDaysBefore[date.wMonth - 1] + date.wDay - 1 + (leap && date.wMonth > 2 ? 1 : 0);
}

// Whether TZ holds a zone name the runtime would misread; the system's zone stands in for it.
bool ZoneNameInTz()
{
    const wchar_t* rule = _wgetenv(L"TZ");
    return rule != nullptr && *rule != L'\0' && !IsRuntimeZoneRule(rule);
}

// "+hhmm" or "-hhmm".
std::wstring OffsetText(long aheadMinutes)
{
    const long minutes = aheadMinutes < 0 ? -aheadMinutes : aheadMinutes;
    const auto digit = [](long value) { return static_cast<wchar_t>(L'0' + value % 10); };
    return std::wstring{aheadMinutes < 0 ? L'-' : L'+', digit(minutes / 600), digit(minutes / 60),
                        digit(minutes % 60 / 10), digit(minutes % 10)};
}

// "%z" as C99 has it, the offset from UTC, which this runtime would write as the zone's name; and "%Z" of the
// system's zone where the runtime would write its misreading of a zone name in TZ.
std::optional<std::wstring> ZoneConversion(wchar_t letter, const std::tm& fields)
{
    const bool summer = fields.tm_isdst > 0;
    if (!ZoneNameInTz()) {
        // The runtime's reading of TZ, or of the system's zone when TZ is not set.
        _tzset();
        return OffsetText(-(_timezone + (summer ? _dstbias : 0)) / 60);
    }
    TIME_ZONE_INFORMATION zone{};
    if (GetTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID)
        return std::nullopt;
    if (letter == L'Z')
        return std::wstring(summer ? zone.DaylightName : zone.StandardName);
    return OffsetText(-(zone.Bias + (summer ? zone.DaylightBias : zone.StandardBias)));
}

// The instant in the zone the system is set to, as Windows converts it.
std::optional<std::tm> SystemZoneTime(std::time_t instant)
{
    // FILETIME counts 100-nanosecond steps from 1601.
    constexpr std::int64_t kSecondsFrom1601 = 11644473600;
    constexpr std::int64_t kStepsPerSecond = 10000000;
    if (instant < -kSecondsFrom1601 || instant > INT64_MAX / kStepsPerSecond - kSecondsFrom1601)
        return std::nullopt;
    const auto steps = static_cast<std::uint64_t>((instant + kSecondsFrom1601) * kStepsPerSecond);
    const FILETIME file{static_cast<DWORD>(steps), static_cast<DWORD>(steps >> 32)};
    TIME_ZONE_INFORMATION zone{};
    const DWORD zoneKind = GetTimeZoneInformation(&zone);
    SYSTEMTIME universal{};
    SYSTEMTIME local{};
    FILETIME localFile{};
    if (zoneKind == TIME_ZONE_ID_INVALID || !FileTimeToSystemTime(&file, &universal) ||
        !SystemTimeToTzSpecificLocalTime(&zone, &universal, &local) || !SystemTimeToFileTime(&local, &localFile))
        return std::nullopt;
    const auto localSteps = static_cast<std::uint64_t>(localFile.dwHighDateTime) << 32 | localFile.dwLowDateTime;
    const auto aheadMinutes =
        (static_cast<std::int64_t>(localSteps) - static_cast<std::int64_t>(steps)) / (60 * kStepsPerSecond);
    std::tm fields{};
    fields.tm_year = local.wYear - 1900;
    fields.tm_mon = local.wMonth - 1;
    fields.tm_mday = local.wDay;
    fields.tm_hour = local.wHour;
    fields.tm_min = local.wMinute;
    fields.tm_sec = local.wSecond;
    fields.tm_wday = local.wDayOfWeek;
    fields.tm_yday = DayOfYear(local);
    // Summer time is whatever moves the clock away from the zone's standard offset.
    fields.tm_isdst = aheadMinutes != -(zone.Bias + zone.StandardBias) ? 1 : 0;
    return fields;
}

} // namespace

std::optional<std::tm> LocalTime(std::time_t instant)
{
    if (ZoneNameInTz())
        return SystemZoneTime(instant);
    // The C runtime reads TZ (or the system's zone) only in _tzset.
    _tzset();
    std::tm fields{};
    if (localtime_s(&fields, &instant) != 0)
        return std::nullopt;
    return fields;
}

std::optional<std::wstring> FormatTimeInCLocale(std::wstring_view conversion, const std::tm& fields)
{
    static const _locale_t cLocale = _create_locale(LC_ALL, "C");
    if (cLocale == nullptr || !IsRuntimeConversion(conversion))
        return std::nullopt;
    const wchar_t letter = conversion.back();
    if (letter == L'z' || (letter == L'Z' && ZoneNameInTz()))
        return ZoneConversion(letter, fields);
    // A leading sentinel makes every result non-empty, so that 0 means only "buffer too small".
    std::wstring format = L"#";
    format.append(conversion);
    std::wstring buffer(256, L'\0');
    const size_t length = _wcsftime_l(buffer.data(), buffer.size(), format.c_str(), &fields, cLocale);
    if (length == 0)
        return std::nullopt;
    return buffer.substr(1, length - 1);
}

} // namespace malvory
