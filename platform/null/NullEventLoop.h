#pragma once

#include "platform/EventLoop.h"

#include <chrono>
#include <cstddef>
#include <optional>

namespace malvory {

// The test's hand on the null backend's loop: nothing runs by itself, time stands still until advanced.
class NullEventLoop {
public:
    // One turn of the loop: runs the termination handler if a request to end came, then the posted tasks,
    // those they post included, until none is left, then paints the windows that are invalid. Returns the
    // number of tasks run.
    static std::size_t RunPostedTasks();
    // Moves the loop's clock forward; each timer fires as often as it falls due, in time order, and every
    // tick is followed by a turn of the loop.
    static void AdvanceTime(std::chrono::milliseconds step);
    static std::size_t TimerCount();
    // The code given to Quit; nothing while no one asked to quit.
    static std::optional<int> QuitCode();
    // Drops the posted tasks and the timers and forgets the quit request; the clock keeps its time.
    static void Reset();
};

} // namespace malvory
