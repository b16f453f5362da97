#include "platform/LocalTime.h"

#include <locale.h>
#include <time.h>
#include <wchar.h>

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

} // namespace

std::optional<std::tm> LocalTime(std::time_t instant)
{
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
