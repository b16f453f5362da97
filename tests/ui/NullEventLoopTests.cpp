/*
 * Checks that a termination signal raised in the process does not end it at once. The signal is
 * turned into a call of the registered handler on the event loop's next turn, and one signal is
 * handled only once.
 */
#include "platform/null/NullEventLoop.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

namespace malvory {
namespace {

TEST(NullEventLoop, RequestToEndRunsTheHandlerAtTheNextTurnInsteadOfEndingTheProgram)
{
    const int requests[] = {SIGTERM, SIGHUP, SIGINT};
    for (const int request : requests) {
        SCOPED_TRACE(request);
        NullEventLoop::Reset();
        EventLoop::SetTerminationHandler([] { EventLoop::Quit(0); });
        // Each of the three signals is raised in turn, with the loop reset first, so no quit code
        // is left over from the one before.
        ASSERT_EQ(std::raise(request), 0);
        EXPECT_EQ(NullEventLoop::QuitCode(), std::nullopt) << "the handler waits for the loop";
        NullEventLoop::RunPostedTasks();
        EXPECT_EQ(NullEventLoop::QuitCode(), 0);
        // One request is handled once.
        NullEventLoop::Reset();
        NullEventLoop::RunPostedTasks();
        EXPECT_EQ(NullEventLoop::QuitCode(), std::nullopt);
    }
    // Later tests start with no handler and no quit code.
    EventLoop::SetTerminationHandler({});
    NullEventLoop::Reset();
}

} // namespace
} // namespace malvory
