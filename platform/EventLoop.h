#pragma once

#include "common/Result.h"

#include <chrono>
#include <functional>

namespace malvory {

// The user-interface thread's loop: window-system traffic, posted tasks and timers, asleep otherwise.
class EventLoop {
public:
    using Task = std::function<void()>;
    using TimerId = unsigned;

    // Connects to the window system; an error, with a message for the user, when there is no display to talk
    // to.
    [[nodiscard]] static Outcome Open();
    static void Close();
    // Runs until Quit; returns the code given to Quit.
    static int Run();
    static void Quit(int code);
    // Safe from any thread: the task runs on the user-interface thread at its next turn.
    static void Post(Task task);
    // A timer that fires every period until stopped; runs on the user-interface thread.
    static TimerId StartTimer(std::chrono::milliseconds period, Task onTick);
    static void StopTimer(TimerId id);
    // Runs on the user-interface thread when the window system goes away (its server ended); the program then
    // ends at once with code 1, without touching the lost connection again.
    static void SetConnectionLostHandler(Task onLost);
    // Runs on the user-interface thread at the loop's next turn when the system or the user asks the program
    // to end (platform/TerminationRequests.h); with a handler set such a request no longer ends the program
    // at once. An empty task gives the default back.
    static void SetTerminationHandler(Task onTerminate);
};

} // namespace malvory
