#include "platform/x11/X11Window.h"

#include "platform/EventLoop.h"
#include "platform/TerminationRequests.h"
#include "platform/linux/LinuxTerminationRequests.h"
#include "platform/x11/X11Connection.h"

#include <X11/Xlocale.h>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fontconfig/fontconfig.h>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

namespace malvory {

namespace {

using Clock = std::chrono::steady_clock;

struct Timer {
    EventLoop::TimerId id;
    std::chrono::milliseconds period;
    Clock::time_point due;
    EventLoop::Task task;
};

struct LoopState {
    int wakeFd = -1;
    std::mutex postedMutex;
    std::deque<EventLoop::Task> posted;
    std::vector<Timer> timers;
    EventLoop::TimerId nextTimerId = 1;
    bool quit = false;
    int exitCode = 0;
    // The input method reads the locale's compose table, which takes a while: it is opened once the windows
    // shown before the loop started have been painted, and gives the windows made until then their contexts.
    bool inputMethodDue = false;
    EventLoop::Task onConnectionLost;
    EventLoop::Task onTerminate;
};

LoopState& State()
{
    static LoopState state;
    return state;
}

// The server is gone: no Xlib call may follow, and Xlib's own handler would exit under running workers.
int OnXIOError(Display*)
{
    std::fputs("malvory: the connection to the X display was lost\n", stderr);
    if (State().onConnectionLost)
        State().onConnectionLost();
    std::fflush(stderr);
    // No static destructors: they would talk to the lost connection.
    _exit(1);
}

void RunPostedTasks()
{
    LoopState& s = State();
    std::uint64_t count = 0;
    while (read(s.wakeFd, &count, sizeof count) < 0 && errno == EINTR) {
    }
    std::deque<EventLoop::Task> tasks;
    {
        std::lock_guard lock(s.postedMutex);
        tasks.swap(s.posted);
    }
    for (auto& task : tasks)
        task();
}

void FireDueTimers()
{
    LoopState& s = State();
    const auto now = Clock::now();
    std::vector<EventLoop::TimerId> due;
    for (const Timer& timer : s.timers)
        if (timer.due <= now)
            due.push_back(timer.id);
    for (EventLoop::TimerId id : due) {
        auto it = std::find_if(s.timers.begin(), s.timers.end(), [id](const Timer& t) { return t.id == id; });
        if (it == s.timers.end())
            continue; // stopped by an earlier timer's task
        it->due = now + it->period;
        EventLoop::Task task = it->task;
        task();
    }
}

int MillisUntilNextTimer()
{
    LoopState& s = State();
    if (s.timers.empty())
        return -1;
    auto next = std::min_element(s.timers.begin(), s.timers.end(), [](const Timer& a, const Timer& b) {
                    return a.due < b.due;
                })->due;
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
    return wait < 0 ? 0 : static_cast<int>(wait) + 1;
}

void DispatchQueuedXEvents()
{
    Display* display = X11().display;
    // Xlib may already hold these events; poll() on the fd would sleep on them.
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        if (XFilterEvent(&event, None))
            continue;
        X11DispatchEvent(event);
    }
}

void OpenInputMethod(Display* display);

void OnInputMethodInstantiated(Display* display, XPointer, XPointer)
{
    XUnregisterIMInstantiateCallback(display, nullptr, nullptr, nullptr, OnInputMethodInstantiated, nullptr);
    OpenInputMethod(display);
}

// The input method ended (restarted, or its server quit): its contexts are gone; wait for the next one.
void OnInputMethodDestroyed(XIM, XPointer, XPointer)
{
    X11Connection& x = X11();
    x.inputMethod = nullptr;
    for (auto& [xid, window] : x.windows)
        window->ForgetInputContext();
    XRegisterIMInstantiateCallback(x.display, nullptr, nullptr, nullptr, OnInputMethodInstantiated, nullptr);
}

void OpenInputMethod(Display* display)
{
    X11Connection& x = X11();
    if (x.inputMethod)
        return;
    x.inputMethod = XOpenIM(display, nullptr, nullptr, nullptr);
    if (!x.inputMethod) {
        XRegisterIMInstantiateCallback(display, nullptr, nullptr, nullptr, OnInputMethodInstantiated, nullptr);
        return;
    }
    XIMCallback destroyed{nullptr, OnInputMethodDestroyed};
    XSetIMValues(x.inputMethod, XNDestroyCallback, &destroyed, nullptr);
    for (auto& [xid, window] : x.windows)
        window->CreateInputContext();
}

void UseUtf8Locale()
{
    // Only the character type: input methods need it, while the logic's own formatting stays in "C".
    const char* locale = std::setlocale(LC_CTYPE, "");
    if (!locale || !std::strstr(locale, "UTF-8") || !XSupportsLocale())
        std::setlocale(LC_CTYPE, "C.UTF-8");
    XSetLocaleModifiers("");
}

} // namespace

Outcome EventLoop::Open()
{
    LoopState& s = State();
    if (X11IsOpen())
        return Outcome::Ok();
    UseUtf8Locale();
    if (!X11OpenConnection(OnXIOError))
        return Error{Error::Code::NotFound, L"no X display (DISPLAY is unset or unreachable)"};
    s.wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (s.wakeFd < 0) {
        X11CloseConnection();
        return Error{Error::Code::Failed, L"eventfd failed"};
    }
    s.quit = false;
    s.inputMethodDue = true;
    return Outcome::Ok();
}

void EventLoop::Close()
{
    LoopState& s = State();
    if (!X11IsOpen())
        return;
    X11CloseConnection();
    // Closing the display let Xft drop its fonts; fontconfig's own caches go last.
    FcFini();
    close(s.wakeFd);
    s.wakeFd = -1;
}

int EventLoop::Run()
{
    LoopState& s = State();
    Display* display = X11().display;
    while (!s.quit) {
        DispatchQueuedXEvents();
        if (s.quit)
            break;
        RunPostedTasks();
        FireDueTimers();
        if (s.quit)
            break;
        X11PaintDirtyWindows();
        XFlush(display);
        if (s.inputMethodDue) {
            s.inputMethodDue = false;
            OpenInputMethod(display);
            continue;
        }
        if (XPending(display))
            continue;
        // Without a termination handler the descriptor is -1, which poll() passes over.
        const int terminationFd = s.onTerminate ? TerminationRequestFd() : -1;
        pollfd fds[3] = {{ConnectionNumber(display), POLLIN, 0}, {s.wakeFd, POLLIN, 0}, {terminationFd, POLLIN, 0}};
        if (poll(fds, 3, MillisUntilNextTimer()) < 0 && errno != EINTR)
            break;
        if (fds[2].revents != 0 && TakeTerminationRequest() && s.onTerminate)
            s.onTerminate();
    }
    return s.exitCode;
}

void EventLoop::Quit(int code)
{
    State().quit = true;
    State().exitCode = code;
}

void EventLoop::Post(Task task)
{
    LoopState& s = State();
    {
        std::lock_guard lock(s.postedMutex);
        s.posted.push_back(std::move(task));
    }
    const std::uint64_t one = 1;
    while (write(s.wakeFd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

EventLoop::TimerId EventLoop::StartTimer(std::chrono::milliseconds period, Task onTick)
{
    LoopState& s = State();
    const TimerId id = s.nextTimerId++;
    s.timers.push_back({id, period, Clock::now() + period, std::move(onTick)});
    return id;
}

void EventLoop::StopTimer(TimerId id)
{
    auto& timers = State().timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [id](const Timer& t) { return t.id == id; }),
                 timers.end());
}

void EventLoop::SetConnectionLostHandler(Task onLost)
{
    State().onConnectionLost = std::move(onLost);
}

void EventLoop::SetTerminationHandler(Task onTerminate)
{
    State().onTerminate = std::move(onTerminate);
    if (State().onTerminate)
        CatchTerminationRequests();
    else
        ReleaseTerminationRequests();
}

} // namespace malvory
