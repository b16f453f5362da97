/*
 * Checks that each DebugTrace call reaches the captured debugger output in order, each line
 * followed by its line break.
 */
#include "platform/Debug.h"

#include "support/DebugCapture.h"

#include <gtest/gtest.h>

namespace malvory {
namespace {

TEST(WindowsDebugTest, EachLineReachesTheDebuggerOutputWithItsLineBreak)
{
    test::DebugCapture debug;
    DebugTrace("m_nIDHotKeyRecord = 49152");
    DebugTrace("CAltTabDlg::OnHotKey");
    EXPECT_EQ(debug.Text(), "m_nIDHotKeyRecord = 49152\nCAltTabDlg::OnHotKey\n");
}

} // namespace
} // namespace malvory
