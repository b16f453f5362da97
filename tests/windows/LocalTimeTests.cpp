#include "platform/LocalTime.h"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

namespace malvory {
namespace {

// Sets the C runtime's TZ for one test; the runtime reads it in _tzset.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const wchar_t* rule)
    {
        if (const wchar_t* old = _wgetenv(L"TZ"))
            m_old = old;
        _wputenv_s(L"TZ", rule);
    }
    ~ScopedTimeZone() { _wputenv_s(L"TZ", m_old ? m_old->c_str() : L""); }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::wstring> m_old;
};

// 1971-01-04 (a Monday) 00:30 UTC: clear of the runtime's refusal of instants before 1970 in any zone.
constexpr std::time_t kMonday = 368 * 86400 + 30 * 60;

TEST(WindowsLocalTimeTest, TheZoneIsReadAfreshAtEveryCall)
{
    struct Case {
        const wchar_t* rule;
        int year, yearDay, hour, minute;
    };
    for (const Case& c : {Case{L"UTC0", 71, 3, 0, 30}, Case{L"MSK-3", 71, 3, 3, 30}, Case{L"EST5", 71, 2, 19, 30},
                          Case{L"IST-5:30", 71, 3, 6, 0}}) {
        const ScopedTimeZone zone(c.rule);
        const auto local = LocalTime(kMonday);
        ASSERT_TRUE(local.has_value());
        EXPECT_EQ((std::array{local->tm_year, local->tm_yday, local->tm_hour, local->tm_min}),
                  (std::array{c.year, c.yearDay, c.hour, c.minute}))
            << "TZ=" << std::string(c.rule, c.rule + std::wcslen(c.rule));
    }
}

// Wine (and MSYS or Cygwin) pass a POSIX zone name on in TZ; the runtime would read it as UTC with American
// summer time. Such a TZ is set aside for the system's zone, the one an unset TZ gives. The tests run under
// TZ=Asia/Tokyo (CMakePresets.json), so that the system's zone is not UTC and the fault shows.
// Winter; the American summer but not the European; the summer everywhere north (2017).
constexpr std::array<std::time_t, 3> kInstants{1484568000, 1490011200, 1499688000};

TEST(WindowsLocalTimeTest, APosixZoneNameGivesTheSystemsZone)
{
    std::vector<std::array<int, 6>> systemTimes;
    {
        const ScopedTimeZone unset(L"");
        for (const std::time_t instant : kInstants) {
            const auto local = LocalTime(instant);
            ASSERT_TRUE(local.has_value());
            systemTimes.push_back(
                {local->tm_year, local->tm_yday, local->tm_wday, local->tm_hour, local->tm_min, local->tm_isdst});
        }
    }
    for (const wchar_t* name : {L"Europe/Berlin", L"Asia/Tokyo", L":America/New_York", L"Etc/UTC", L"AEST-10"}) {
        const ScopedTimeZone zone(name);
        for (std::size_t i = 0; i < kInstants.size(); ++i) {
            const auto local = LocalTime(kInstants[i]);
            ASSERT_TRUE(local.has_value());
            EXPECT_EQ((std::array{local->tm_year, local->tm_yday, local->tm_wday, local->tm_hour, local->tm_min,
                                  local->tm_isdst}),
                      systemTimes[i])
                << "TZ=" << std::string(name, name + std::wcslen(name)) << " at " << kInstants[i];
        }
    }
}

// "%z" is the offset from UTC, as C99 and glibc write it (the runtime would write the zone's name), and with a
// POSIX zone name in TZ the offset and the name are the system's zone's, as with no TZ at all.
TEST(WindowsLocalTimeTest, TheZoneConversionsWriteTheOffsetAndTheSystemsZone)
{
    const std::time_t winter = kInstants[0];
    const std::time_t summer = kInstants[2];
    struct Case {
        const wchar_t* rule;
        std::time_t instant;
        const wchar_t* offset;
    };
    for (const Case& c :
         {Case{L"UTC0", winter, L"+0000"}, Case{L"MSK-3", winter, L"+0300"}, Case{L"EST5EDT", winter, L"-0500"},
          Case{L"EST5EDT", summer, L"-0400"}, Case{L"IST-5:30", summer, L"+0530"}}) {
        const ScopedTimeZone zone(c.rule);
        const auto local = LocalTime(c.instant);
        ASSERT_TRUE(local.has_value());
        EXPECT_EQ(FormatTimeInCLocale(L"%z", *local), std::wstring(c.offset))
            << "TZ=" << std::string(c.rule, c.rule + std::wcslen(c.rule)) << " at " << c.instant;
    }

    std::vector<std::array<std::optional<std::wstring>, 2>> systemZone;
    {
        const ScopedTimeZone unset(L"");
        for (const std::time_t instant : kInstants) {
            const auto local = LocalTime(instant);
            ASSERT_TRUE(local.has_value());
            systemZone.push_back({FormatTimeInCLocale(L"%z", *local), FormatTimeInCLocale(L"%Z", *local)});
            // The tests' system zone is Tokyo's, which keeps no summer time.
            EXPECT_EQ(systemZone.back()[0], L"+0900");
        }
    }
    for (const wchar_t* name : {L"Europe/Berlin", L":America/New_York"}) {
        const ScopedTimeZone zone(name);
        for (std::size_t i = 0; i < kInstants.size(); ++i) {
            const auto local = LocalTime(kInstants[i]);
            ASSERT_TRUE(local.has_value());
            EXPECT_EQ((std::array{FormatTimeInCLocale(L"%z", *local), FormatTimeInCLocale(L"%Z", *local)}),
                      systemZone[i])
                << "TZ=" << std::string(name, name + std::wcslen(name)) << " at " << kInstants[i];
        }
    }
}

TEST(WindowsLocalTimeTest, AnInstantBeforeTheRuntimesEpochHasNoLocalTime)
{
    const ScopedTimeZone zone(L"UTC0");
    EXPECT_EQ(LocalTime(-86400), std::nullopt);
}

std::tm Monday()
{
    const ScopedTimeZone zone(L"UTC0");
    return *LocalTime(kMonday);
}

TEST(WindowsLocalTimeTest, TheRuntimesConversionsAreWrittenAsTheCLocaleWritesThem)
{
    // A process locale of another language must not show.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "Russian_Russia.1251");
    const std::tm fields = Monday();
    struct Case {
        const wchar_t* conversion;
        const wchar_t* expected;
    };
    for (const Case& c : {Case{L"%a", L"Mon"}, Case{L"%A", L"Monday"}, Case{L"%b", L"Jan"}, Case{L"%B", L"January"},
                          Case{L"%d", L"04"}, Case{L"%#d", L"4"}, Case{L"%H", L"00"}, Case{L"%I", L"12"},
                          Case{L"%j", L"004"}, Case{L"%m", L"01"}, Case{L"%M", L"30"}, Case{L"%p", L"AM"},
                          Case{L"%S", L"00"}, Case{L"%w", L"1"}, Case{L"%y", L"71"}, Case{L"%Y", L"1971"},
                          Case{L"%x", L"01/04/71"}, Case{L"%X", L"00:30:00"}, Case{L"%c", L"01/04/71 00:30:00"}}) {
        EXPECT_EQ(FormatTimeInCLocale(c.conversion, fields), std::wstring(c.expected))
            << std::string(c.conversion, c.conversion + std::wcslen(c.conversion));
    }
    std::setlocale(LC_ALL, before.c_str());
}

TEST(WindowsLocalTimeTest, WhatTheRuntimeLacksStaysForTheCallerToWriteAsItIs)
{
    const std::tm fields = Monday();
    // glibc's flags, widths and E/O modifiers, conversions the runtime does not know, and no conversion at
    // all.
    for (const wchar_t* conversion :
         {L"%-d", L"%_H", L"%5Y", L"%Ez", L"%Oy", L"%e", L"%k", L"%s", L"%P", L"%%d", L"Y", L"%", L""}) {
        EXPECT_EQ(FormatTimeInCLocale(conversion, fields), std::nullopt)
            << std::string(conversion, conversion + std::wcslen(conversion));
    }
}

} // namespace
} // namespace malvory
