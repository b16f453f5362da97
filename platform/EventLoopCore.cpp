/*
 * Holds the loop state that backends share: a mutex-guarded queue of tasks posted from any thread,
 * timers timed by the caller's clock, a quit code and the termination handler. A backend uses
 * NextTimeout to bound its wait, then on the user-interface thread calls RunPosted and
 * FireDueTimers.
 */
#include "platform/EventLoopCore.h"

#include "platform/TerminationRequests.h"

#include <algorithm>

namespace malvory {

bool EventLoopCore::Post(EventLoop::Task task)
{
    std::lock_guard lock(m_postedMutex);
    // Only a post into an empty queue asks for a wake-up; later posts find the loop already due to
    // drain it.
    const bool first = m_posted.empty();
    m_posted.push_back(std::move(task));
    return first;
}

std::size_t EventLoopCore::RunPosted()
{
    std::deque<EventLoop::Task> tasks;
    {
        std::lock_guard lock(m_postedMutex);
        // Swapped out under the lock so tasks run unlocked: a task may Post without deadlock, and
        // its posts wait for the next call.
        tasks.swap(m_posted);
    }
    for (auto& task : tasks)
        task();
    return tasks.size();
}

void EventLoopCore::DropPosted()
{
    std::lock_guard lock(m_postedMutex);
    m_posted.clear();
}

EventLoop::TimerId EventLoopCore::StartTimer(std::chrono::milliseconds period, EventLoop::Task onTick, TimePoint now)
{
    // A zero or negative period becomes 1 ms, so each tick moves its timer strictly past now.
    period = std::max(period, std::chrono::milliseconds(1));
    const EventLoop::TimerId id = m_nextTimerId++;
    m_timers.push_back({id, period, now + period, std::move(onTick)});
    return id;
}

bool EventLoopCore::StopTimer(EventLoop::TimerId id)
{
    return std::erase_if(m_timers, [id](const Timer& t) { return t.id == id; }) > 0;
}

void EventLoopCore::StopTimers()
{
    m_timers.clear();
}

std::optional<EventLoopCore::TimePoint> EventLoopCore::NextDue() const
{
    if (m_timers.empty())
        return std::nullopt;
    return std::min_element(m_timers.begin(), m_timers.end(),
                            [](const Timer& a, const Timer& b) { return a.due < b.due; })
        ->due;
}

std::optional<std::chrono::milliseconds> EventLoopCore::NextTimeout(TimePoint now) const
{
    const auto due = NextDue();
    if (!due)
        return std::nullopt;
    if (*due <= now)
        return std::chrono::milliseconds(0);
    // Rounded up: 2.3 ms to go gives 3 ms, so the wait never ends before the timer is due.
    return std::chrono::ceil<std::chrono::milliseconds>(*due - now);
}

bool EventLoopCore::FireNextDue(TimePoint now)
{
    // Ids grow with each start: the lower id of two timers due together was started first.
    const auto next = std::min_element(m_timers.begin(), m_timers.end(), [](const Timer& a, const Timer& b) {
        return a.due < b.due || (a.due == b.due && a.id < b.id);
    });
    if (next == m_timers.end() || next->due > now)
        return false;
    // Rescheduled from now, not from the old due time: a timer late by several periods ticks once.
    next->due = now + next->period;
    // A copy: the tick may stop its own timer.
    EventLoop::Task onTick = next->onTick;
    onTick();
    return true;
}

void EventLoopCore::FireDueTimers(TimePoint now)
{
    // A tick moves its timer's next tick past `now`, and periods are never zero: this ends.
    while (FireNextDue(now)) {
    }
}

void EventLoopCore::SetTerminationHandler(EventLoop::Task onTerminate)
{
    m_onTerminate = std::move(onTerminate);
    if (m_onTerminate)
        CatchTerminationRequests();
    else
        ReleaseTerminationRequests();
}

void EventLoopCore::HandleTerminationRequest()
{
    if (m_onTerminate && TakeTerminationRequest()) {
        // A copy: the handler may set another.
        EventLoop::Task onTerminate = m_onTerminate;
        onTerminate();
    }
}

} // namespace malvory
