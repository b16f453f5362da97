#include "platform/x11/XftDpi.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace malvory {

namespace {

constexpr int kDefaultDpi = 96;
constexpr double kLowestDpi = 48;
constexpr double kHighestDpi = 960;

int ParseDpi(std::string_view value)
{
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
        value.remove_suffix(1);
    double dpi = 0;
    // Not strtod: the program's locale may write the decimal point as a comma.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), dpi);
    if (error != std::errc() || end != value.data() + value.size() || !std::isfinite(dpi) || dpi < kLowestDpi ||
        dpi > kHighestDpi)
        return kDefaultDpi;
    return static_cast<int>(std::lround(dpi));
}

} // namespace

int XftDpiOf(const char* resources)
{
    if (!resources)
        return kDefaultDpi;
    // The resource manager's own reader: it knows the comments, continuations and wildcards of the format.
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    if (!database)
        return kDefaultDpi;
    char* type = nullptr;
    XrmValue value{};
    int dpi = kDefaultDpi;
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr && type &&
        std::strcmp(type, "String") == 0)
        dpi = ParseDpi(std::string_view(value.addr, std::strlen(value.addr)));
    XrmDestroyDatabase(database);
    return dpi;
}

} // namespace malvory
