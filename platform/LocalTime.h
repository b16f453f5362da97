#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace malvory {

// The local time of an instant in the system's time zone, which is read afresh at every call; nothing when
// the instant has no local time. Independent of the process locale.
std::optional<std::tm> LocalTime(std::time_t instant);

// One strftime conversion ("%c", "%Ez", with its flags and width) on the fields, as the "C" locale writes
// it whatever the process locale is. Nothing when the "C" locale cannot be had or the result would not fit
// in 64K characters.
std::optional<std::wstring> FormatTimeInCLocale(std::wstring_view conversion, const std::tm& fields);

} // namespace malvory
