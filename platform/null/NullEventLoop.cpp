#include "platform/null/NullEventLoop.h"

#include "platform/TerminationRequests.h"
#include "platform/null/NullWindow.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <vector>

namespace malvory {

namespace {

using Clock = std::chrono::milliseconds;

struct Timer {
    EventLoop::TimerId id;
    std::chrono::milliseconds period;
    Clock due;
    EventLoop::Task task;
};

struct LoopState {
    std::mutex postedMutex;
    std::deque<EventLoop::Task> posted;
    std::vector<Timer> timers;
    EventLoop::TimerId nextTimerId = 1;
    Clock now{0};
    std::optional<int> quitCode;
    EventLoop::Task onTerminate;
};

LoopState& State()
{
    static LoopState state;
    return state;
}

bool TakePosted(EventLoop::Task& task)
{
    LoopState& s = State();
    std::lock_guard lock(s.postedMutex);
    if (s.posted.empty())
        return false;
    task = std::move(s.posted.front());
    s.posted.pop_front();
    return true;
}

// The earliest timer due by `limit`, nothing when none is.
std::vector<Timer>::iterator NextDue(Clock limit)
{
    auto& timers = State().timers;
    auto next = std::min_element(timers.begin(), timers.end(), [](const Timer& a, const Timer& b) {
        return a.due < b.due || (a.due == b.due && a.id < b.id);
    });
    return next != timers.end() && next->due <= limit ? next : timers.end();
}

} // namespace

std::size_t NullEventLoop::RunPostedTasks()
{
    std::size_t count = 0;
    if (State().onTerminate && TakeTerminationRequest()) {
        EventLoop::Task onTerminate = State().onTerminate;
        onTerminate();
    }
    EventLoop::Task task;
    while (TakePosted(task)) {
        task();
        ++count;
    }
    NullWindow::PaintInvalidWindows();
    return count;
}

void NullEventLoop::AdvanceTime(std::chrono::milliseconds step)
{
    LoopState& s = State();
    const Clock end = s.now + step;
    for (auto timer = NextDue(end); timer != s.timers.end(); timer = NextDue(end)) {
        s.now = timer->due;
        timer->due += timer->period;
        // A copy: the task may stop its own timer.
        EventLoop::Task task = timer->task;
        task();
        RunPostedTasks();
    }
    s.now = end;
}

std::size_t NullEventLoop::TimerCount()
{
    return State().timers.size();
}

std::optional<int> NullEventLoop::QuitCode()
{
    return State().quitCode;
}

void NullEventLoop::Reset()
{
    LoopState& s = State();
    {
        std::lock_guard lock(s.postedMutex);
        s.posted.clear();
    }
    s.timers.clear();
    s.quitCode.reset();
}

Outcome EventLoop::Open()
{
    // A program built with this backend has nothing to show its windows on; it runs in the console instead.
    return Error::Unsupported(L"this build has no window system (null backend)");
}

void EventLoop::Close() {}

int EventLoop::Run()
{
    LoopState& s = State();
    while (!s.quitCode) {
        NullEventLoop::RunPostedTasks();
        if (s.quitCode || s.timers.empty())
            break;
        auto next = NextDue(Clock::max());
        NullEventLoop::AdvanceTime(next->due - s.now);
    }
    return s.quitCode.value_or(0);
}

void EventLoop::Quit(int code)
{
    State().quitCode = code;
}

void EventLoop::Post(Task task)
{
    LoopState& s = State();
    std::lock_guard lock(s.postedMutex);
    s.posted.push_back(std::move(task));
}

EventLoop::TimerId EventLoop::StartTimer(std::chrono::milliseconds period, Task onTick)
{
    LoopState& s = State();
    const TimerId id = s.nextTimerId++;
    s.timers.push_back({id, period, s.now + period, std::move(onTick)});
    return id;
}

void EventLoop::StopTimer(TimerId id)
{
    std::erase_if(State().timers, [id](const Timer& t) { return t.id == id; });
}

// Memory does not go away.
void EventLoop::SetConnectionLostHandler(Task) {}

void EventLoop::SetTerminationHandler(Task onTerminate)
{
    State().onTerminate = std::move(onTerminate);
    if (State().onTerminate)
        CatchTerminationRequests();
    else
        ReleaseTerminationRequests();
}

} // namespace malvory
