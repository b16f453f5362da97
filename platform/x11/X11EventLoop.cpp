#include "platform/x11/X11Window.h"

#include "platform/EventLoop.h"
#include "platform/EventLoopCore.h"
#include "platform/linux/LinuxTerminationRequests.h"
#include "platform/x11/X11Connection.h"

#include <X11/Xlocale.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <fontconfig/fontconfig.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace malvory {

namespace {

using Clock = EventLoopCore::Clock;

struct LoopState {
    EventLoopCore core;
    // Written by Post: wakes poll() for the posted tasks.
    int wakeFd = -1;
    // The input method reads the locale's compose table, which takes a while: it is opened once the windows
    // shown before the loop started have been painted, and gives the windows made until then their contexts.
    bool inputMethodDue = false;
    EventLoop::Task onConnectionLost;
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
    s.core.RunPosted();
}

// poll()'s timeout: -1 without timers.
int MillisUntilNextTimer()
{
    const auto timeout = State().core.NextTimeout(Clock::now());
    return timeout ? static_cast<int>(std::min<std::chrono::milliseconds::rep>(timeout->count(), INT_MAX)) : -1;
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
    s.core.ForgetQuit();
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
    while (!s.core.QuitCode()) {
        DispatchQueuedXEvents();
        if (s.core.QuitCode())
            break;
        RunPostedTasks();
        s.core.FireDueTimers(Clock::now());
        if (s.core.QuitCode())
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
        const int terminationFd = s.core.HasTerminationHandler() ? TerminationRequestFd() : -1;
        pollfd fds[3] = {{ConnectionNumber(display), POLLIN, 0}, {s.wakeFd, POLLIN, 0}, {terminationFd, POLLIN, 0}};
        if (poll(fds, 3, MillisUntilNextTimer()) < 0 && errno != EINTR)
            break;
        if (fds[2].revents != 0)
            s.core.HandleTerminationRequest();
    }
    return s.core.QuitCode().value_or(0);
}

void EventLoop::Quit(int code)
{
    State().core.Quit(code);
}

void EventLoop::Post(Task task)
{
    LoopState& s = State();
    s.core.Post(std::move(task));
    const std::uint64_t one = 1;
    while (write(s.wakeFd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

EventLoop::TimerId EventLoop::StartTimer(std::chrono::milliseconds period, Task onTick)
{
    return State().core.StartTimer(period, std::move(onTick), Clock::now());
}

void EventLoop::StopTimer(TimerId id)
{
    State().core.StopTimer(id);
}

void EventLoop::SetConnectionLostHandler(Task onLost)
{
    State().onConnectionLost = std::move(onLost);
}

void EventLoop::SetTerminationHandler(Task onTerminate)
{
    State().core.SetTerminationHandler(std::move(onTerminate));
}

} // namespace malvory
