/*
 * Table test for XftDpiOf. It reads the X resource text, or null, and gives the Xft.dpi value
 * rounded to a whole number, for example 120.6 gives 121. It falls back to 96 when the value is
 * missing or unusable. The rows fix the parsing rules: blanks around the value, the *dpi wildcard
 * and the last match winning. Comments, units, commas, zero, negatives, nan, oversized values and
 * another program's dpi all give 96.
 */
#include "platform/x11/XftDpi.h"

#include <gtest/gtest.h>

namespace malvory {
namespace {

struct ResourceCase {
    const char* name;
    const char* resources;
    int expected;
};

TEST(XftDpiOf, ReadsTheDesktopsScaleOrFallsBackTo96)
{
    const ResourceCase cases[] = {
        {"no resources at all", nullptr, 96},
        {"empty", "", 96},
        {"other resources only", "Xcursor.size:\t24\nXft.antialias:\t1\n", 96},
        {"whole number", "Xft.dpi:\t192\n", 192},
        {"among others", "Xcursor.size:\t48\nXft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144},
        {"fractional as KDE writes it", "Xft.dpi: 144.0\n", 144},
        {"fraction rounds to nearest", "Xft.dpi: 120.6\n", 121},
        {"no final line break", "Xft.dpi:\t96", 96},
        {"trailing blanks", "Xft.dpi:\t192  \n", 192},
        {"wildcard", "*dpi:\t120\n", 120},
        {"later line wins", "Xft.dpi: 120\nXft.dpi: 192\n", 192},
        {"commented out", "! Xft.dpi: 192\n", 96},
        {"garbage", "Xft.dpi: large\n", 96},
        {"number with a unit", "Xft.dpi: 192dpi\n", 96},
        {"comma as decimal point", "Xft.dpi: 144,0\n", 96},
        {"empty value", "Xft.dpi:\n", 96},
        {"zero", "Xft.dpi: 0\n", 96},
        {"negative", "Xft.dpi: -192\n", 96},
        {"absurdly large", "Xft.dpi: 100000\n", 96},
        {"not a number", "Xft.dpi: nan\n", 96},
        {"another program's dpi", "Emacs.dpi: 192\n", 96},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(XftDpiOf(c.resources), c.expected);
    }
}

} // namespace
} // namespace malvory
