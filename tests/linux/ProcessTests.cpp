/*
 * Checks that ExecutablePath gives the absolute path of an existing regular file named
 * platform_tests, this test program.
 */
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace malvory {
namespace {

TEST(ExecutablePath, NamesThisTestProgram)
{
    const std::filesystem::path path = ExecutablePath();
    EXPECT_TRUE(path.is_absolute()) << path;
    EXPECT_EQ(path.filename(), "platform_tests");
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
}

} // namespace
} // namespace malvory
