#pragma once

#include "platform/EventLoop.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace malvory {

// What the loop of every backend keeps alike: the tasks posted from any thread, the timers, the request to quit
// and the handler of a request to end the program. The backend waits on its window system until the next
// timeout and turns the core when it wakes. The core reads no clock: the caller says what time it is (the null
// backend's time stands still until a test moves it).
class EventLoopCore {
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    // Safe from any thread. True when nothing was waiting before: the loop may be asleep and must be woken.
    bool Post(EventLoop::Task task);
    // Runs the tasks posted until now, in the order posted; those they post wait for the next call. Returns the
    // number run.
    std::size_t RunPosted();
    void DropPosted();

    // The first tick falls a period after `now`. A period under a millisecond counts as one, so that a timer
    // never keeps the loop from waiting.
    EventLoop::TimerId StartTimer(std::chrono::milliseconds period, EventLoop::Task onTick, TimePoint now);
    // False when no such timer runs (never started, or stopped already).
    bool StopTimer(EventLoop::TimerId id);
    void StopTimers();
    std::size_t TimerCount() const { return m_timers.size(); }
    // When the earliest timer falls due; nothing without timers.
    std::optional<TimePoint> NextDue() const;
    // How long the loop may wait from `now` until a timer falls due, rounded up to whole milliseconds so that
    // the wait does not end just before it; nothing without timers.
    std::optional<std::chrono::milliseconds> NextTimeout(TimePoint now) const;
    // Fires the earliest timer due by `now` (of timers due together, the first started); its next tick falls a
    // period after `now`. False when none is due. A tick may start and stop timers, its own included.
    bool FireNextDue(TimePoint now);
    // Fires every timer due by `now`, each once, as FireNextDue does.
    void FireDueTimers(TimePoint now);

    void Quit(int code) { m_quitCode = code; }
    // The code given to Quit; nothing while no one asked to quit.
    std::optional<int> QuitCode() const { return m_quitCode; }
    void ForgetQuit() { m_quitCode.reset(); }

    // With a handler the requests to end the program are caught and kept for HandleTerminationRequest (see
    // platform/TerminationRequests.h); an empty task lets them end the program at once again.
    void SetTerminationHandler(EventLoop::Task onTerminate);
    bool HasTerminationHandler() const { return static_cast<bool>(m_onTerminate); }
    // Runs the handler when a request to end came since the last call; a request is left alone without one.
    void HandleTerminationRequest();

private:
    struct Timer {
        EventLoop::TimerId id;
        std::chrono::milliseconds period;
        TimePoint due;
        EventLoop::Task onTick;
    };

    std::mutex m_postedMutex;
    std::deque<EventLoop::Task> m_posted;
    std::vector<Timer> m_timers;
    EventLoop::TimerId m_nextTimerId = 1;
    std::optional<int> m_quitCode;
    EventLoop::Task m_onTerminate;
};

} // namespace malvory
