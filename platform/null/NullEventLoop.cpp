#include "platform/null/NullEventLoop.h"

#include "platform/EventLoopCore.h"
#include "platform/null/NullWindow.h"

namespace malvory {

namespace {

struct LoopState {
    EventLoopCore core;
    // The test's clock: it starts at zero and moves only in AdvanceTime.
    EventLoopCore::TimePoint now;
};

LoopState& State()
{
    static LoopState state;
    return state;
}

} // namespace

std::size_t NullEventLoop::RunPostedTasks()
{
    EventLoopCore& core = State().core;
    core.HandleTerminationRequest();
    // Tasks posted by tasks run in the same turn.
    std::size_t count = 0;
    while (const std::size_t ran = core.RunPosted())
        count += ran;
    NullWindow::PaintInvalidWindows();
    return count;
}

void NullEventLoop::AdvanceTime(std::chrono::milliseconds step)
{
    LoopState& s = State();
    const EventLoopCore::TimePoint end = s.now + step;
    for (auto due = s.core.NextDue(); due && *due <= end; due = s.core.NextDue()) {
        s.now = *due;
        s.core.FireNextDue(s.now);
        RunPostedTasks();
    }
    s.now = end;
}

std::size_t NullEventLoop::TimerCount()
{
    return State().core.TimerCount();
}

std::optional<int> NullEventLoop::QuitCode()
{
    return State().core.QuitCode();
}

void NullEventLoop::Reset()
{
    EventLoopCore& core = State().core;
    core.DropPosted();
    core.StopTimers();
    core.ForgetQuit();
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
    while (!s.core.QuitCode()) {
        NullEventLoop::RunPostedTasks();
        const auto due = s.core.NextDue();
        if (s.core.QuitCode() || !due)
            break;
        NullEventLoop::AdvanceTime(std::chrono::duration_cast<std::chrono::milliseconds>(*due - s.now));
    }
    return s.core.QuitCode().value_or(0);
}

void EventLoop::Quit(int code)
{
    State().core.Quit(code);
}

void EventLoop::Post(Task task)
{
    State().core.Post(std::move(task));
}

EventLoop::TimerId EventLoop::StartTimer(std::chrono::milliseconds period, Task onTick)
{
    LoopState& s = State();
    return s.core.StartTimer(period, std::move(onTick), s.now);
}

void EventLoop::StopTimer(TimerId id)
{
    State().core.StopTimer(id);
}

// Memory does not go away.
void EventLoop::SetConnectionLostHandler(Task) {}

void EventLoop::SetTerminationHandler(Task onTerminate)
{
    State().core.SetTerminationHandler(std::move(onTerminate));
}

} // namespace malvory
