#include "platform/x11/X11Window.h"

#include "platform/EventLoop.h"
#include "platform/x11/X11Connection.h"

#include <fontconfig/fontconfig.h>
#include <X11/Xlocale.h>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <deque>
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
    X11Connection connection;
    bool open = false;
    int wakeFd = -1;
    std::mutex postedMutex;
    std::deque<EventLoop::Task> posted;
    std::vector<Timer> timers;
    EventLoop::TimerId nextTimerId = 1;
    bool quit = false;
    int exitCode = 0;
    // Scoped error check.
    bool checking = false;
    bool failed = false;
    EventLoop::Task onConnectionLost;
};

LoopState& State()
{
    static LoopState state;
    return state;
}

// Errors arrive late and for requests that may legitimately fail (a window already gone, a grab held
// elsewhere); none of them may end the program.
int OnXError(Display*, XErrorEvent*)
{
    if (State().checking)
        State().failed = true;
    return 0;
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
            continue;  // stopped by an earlier timer's task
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
    auto next = std::min_element(s.timers.begin(), s.timers.end(),
                                 [](const Timer& a, const Timer& b) { return a.due < b.due; })->due;
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
    return wait < 0 ? 0 : static_cast<int>(wait) + 1;
}

void DispatchQueuedXEvents()
{
    Display* display = State().connection.display;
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

Atom Intern(Display* display, const char* name)
{
    return XInternAtom(display, name, False);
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

X11Connection& X11()
{
    return State().connection;
}

bool X11IsOpen()
{
    return State().open;
}

void X11BeginCheck()
{
    XSync(X11().display, False);
    State().checking = true;
    State().failed = false;
}

bool X11EndCheck()
{
    XSync(X11().display, False);
    State().checking = false;
    return !State().failed;
}

std::vector<long> X11RootLongs(Atom property, Atom type, long maxItems)
{
    X11Connection& x = X11();
    Atom actualType;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::vector<long> items;
    if (XGetWindowProperty(x.display, x.root, property, 0, maxItems, False, type, &actualType, &format, &count,
                           &after, &data) == Success && data && format == 32) {
        const long* values = reinterpret_cast<const long*>(data);
        items.assign(values, values + count);
    }
    if (data)
        XFree(data);
    return items;
}

bool X11WindowManagerSupports(Atom hint)
{
    const X11Atoms& atoms = X11().atoms;
    // Only a window manager that is still running counts: its check window must exist.
    if (X11RootLongs(atoms.netSupportingWmCheck, XA_WINDOW, 1).empty())
        return false;
    const auto supported = X11RootLongs(atoms.netSupported, XA_ATOM, 4096);
    return std::find(supported.begin(), supported.end(), static_cast<long>(hint)) != supported.end();
}

Outcome EventLoop::Open()
{
    LoopState& s = State();
    if (s.open)
        return Outcome::Ok();
    UseUtf8Locale();
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return Error{Error::Code::NotFound, L"no X display (DISPLAY is unset or unreachable)"};
    XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnXIOError);
    X11Connection& x = s.connection;
    x.display = display;
    x.screen = DefaultScreen(display);
    x.root = RootWindow(display, x.screen);
    x.visual = DefaultVisual(display, x.screen);
    x.colormap = DefaultColormap(display, x.screen);
    x.depth = DefaultDepth(display, x.screen);
    X11Atoms& a = x.atoms;
    a.wmProtocols = Intern(display, "WM_PROTOCOLS");
    a.wmDeleteWindow = Intern(display, "WM_DELETE_WINDOW");
    a.wmChangeState = Intern(display, "WM_CHANGE_STATE");
    a.netWmName = Intern(display, "_NET_WM_NAME");
    a.utf8String = Intern(display, "UTF8_STRING");
    a.netWmIcon = Intern(display, "_NET_WM_ICON");
    a.motifWmHints = Intern(display, "_MOTIF_WM_HINTS");
    a.netActiveWindow = Intern(display, "_NET_ACTIVE_WINDOW");
    a.netWmMoveResize = Intern(display, "_NET_WM_MOVERESIZE");
    a.netSupported = Intern(display, "_NET_SUPPORTED");
    a.netSupportingWmCheck = Intern(display, "_NET_SUPPORTING_WM_CHECK");
    a.netWorkArea = Intern(display, "_NET_WORKAREA");
    a.netCurrentDesktop = Intern(display, "_NET_CURRENT_DESKTOP");
    a.netWmPid = Intern(display, "_NET_WM_PID");
    a.clipboard = Intern(display, "CLIPBOARD");
    a.targets = Intern(display, "TARGETS");
    a.pasteProperty = Intern(display, "MALVORY_PASTE");
    a.netWmWindowType = Intern(display, "_NET_WM_WINDOW_TYPE");
    a.netWmWindowTypeNormal = Intern(display, "_NET_WM_WINDOW_TYPE_NORMAL");
    a.netWmWindowTypeDialog = Intern(display, "_NET_WM_WINDOW_TYPE_DIALOG");
    OpenInputMethod(display);

    s.wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (s.wakeFd < 0) {
        XCloseDisplay(display);
        x.display = nullptr;
        return Error{Error::Code::Failed, L"eventfd failed"};
    }
    s.open = true;
    s.quit = false;
    return Outcome::Ok();
}

void EventLoop::Close()
{
    LoopState& s = State();
    if (!s.open)
        return;
    if (s.connection.inputMethod)
        XCloseIM(s.connection.inputMethod);
    XCloseDisplay(s.connection.display);
    s.connection.display = nullptr;
    // Closing the display let Xft drop its fonts; fontconfig's own caches go last.
    FcFini();
    close(s.wakeFd);
    s.wakeFd = -1;
    s.open = false;
}

int EventLoop::Run()
{
    LoopState& s = State();
    Display* display = s.connection.display;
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
        if (XPending(display))
            continue;
        pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {s.wakeFd, POLLIN, 0}};
        if (poll(fds, 2, MillisUntilNextTimer()) < 0 && errno != EINTR)
            break;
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

void EventLoop::Flush()
{
    if (State().open)
        XFlush(State().connection.display);
}

} // namespace malvory
