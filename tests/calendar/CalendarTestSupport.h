#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "common/Text.h"

namespace malvory::calendar_test {

// Texts are compared as UTF-8 so that a failure shows them readably.
inline std::string Utf8(const std::wstring& text)
{
    return EncodeUtf8(text);
}

// The instant of a civil date and time in UTC.
inline std::time_t Utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    return timegm(&fields);
}

// Sets TZ for one test and puts the previous value (or its absence) back afterwards.
class TimeZoneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* previous = std::getenv("TZ"))
            savedZone_ = previous;
    }
    void TearDown() override
    {
        if (savedZone_)
            setenv("TZ", savedZone_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    static void UseZone(const char* zone)
    {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    std::optional<std::string> savedZone_;
};

} // namespace malvory::calendar_test
