#include "platform/LocalTime.h"

#include <locale.h>
#include <time.h>
#include <wchar.h>

namespace malvory {

std::optional<std::tm> LocalTime(std::time_t instant)
{
    // localtime_r, unlike localtime, does not read TZ again by itself.
    tzset();
    std::tm fields{};
    if (localtime_r(&instant, &fields) == nullptr)
        return std::nullopt;
    return fields;
}

std::optional<std::wstring> FormatTimeInCLocale(std::wstring_view conversion, const std::tm& fields)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (cLocale == static_cast<locale_t>(nullptr))
        return std::nullopt;
    // A leading sentinel makes every result non-empty, so that 0 means only "buffer too small".
    std::wstring format = L"#";
    format.append(conversion);
    constexpr size_t kLargestBuffer = size_t{1} << 16;
    for (size_t capacity = 64; capacity <= kLargestBuffer; capacity *= 4) {
        std::wstring buffer(capacity, L'\0');
        const size_t length = wcsftime_l(buffer.data(), buffer.size(), format.c_str(), &fields, cLocale);
        if (length > 0)
            return buffer.substr(1, length - 1);
    }
    return std::nullopt;
}

} // namespace malvory
