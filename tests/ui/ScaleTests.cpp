/*
 * Checks Scaled against a table of pixel sizes and display densities, where 96 dpi leaves a size
 * unchanged.
 */
#include "ui/Scale.h"

#include <gtest/gtest.h>

namespace malvory {
namespace {

struct ScaleCase {
    int px;
    int dpi;
    int expected;
};

TEST(Scaled, MultipliesByTheDisplayScaleRoundingHalvesAwayFromZero)
{
    // For example, 3 at 144 dpi is 4.5 and gives 5, and -1 at 144 is -1.5 and gives -2. A density
    // of zero or below leaves the size as it is.
    const ScaleCase cases[] = {
        {450, 96, 450},  {1, 96, 1},  {0, 192, 0},   {450, 192, 900}, {450, 144, 675}, {1, 144, 2},
        {3, 144, 5},     {5, 144, 8}, {16, 120, 20}, {1, 120, 1},     {2, 120, 3},     {-1, 144, -2},
        {-30, 144, -45}, {7, 72, 5},  {450, 0, 450}, {450, -96, 450}, {300, 288, 900},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << " px at " << c.dpi << " dpi");
        EXPECT_EQ(Scaled(c.px, c.dpi), c.expected);
    }
}

} // namespace
} // namespace malvory
