#include "platform/EventLoop.h"

#include "platform/EventLoopCore.h"
#include "platform/win32/Win32Connection.h"

#include <algorithm>

namespace malvory {

namespace {

// Sent to the message-only window: the posted tasks are waiting.
constexpr UINT kRunPostedTasks = WM_APP + 1;
// The message window's one system timer: it falls due with the loop's earliest timer.
constexpr UINT_PTR kNextTimer = 1;
constexpr wchar_t kMessageClass[] = L"MalvoryMessages";

using Clock = EventLoopCore::Clock;

struct LoopState {
    EventLoopCore core;
    Win32Connection connection;
    bool open = false;
    EventLoop::Task onSessionEnd;
};

LoopState& State()
{
    static LoopState state;
    return state;
}

// Sets the system timer for the earliest of the loop's timers, or stops it when there is none.
void ArmNextTimer()
{
    LoopState& s = State();
    HWND window = s.connection.messageWindow;
    if (!window)
        return;
    const auto timeout = s.core.NextTimeout(Clock::now());
    if (!timeout) {
        KillTimer(window, kNextTimer);
        return;
    }
    // Setting the timer again replaces it; the system waits at least its own minimum.
    const auto millis =
        std::clamp<std::chrono::milliseconds::rep>(timeout->count(), USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    SetTimer(window, kNextTimer, static_cast<UINT>(millis), nullptr);
}

void FireDueTimers()
{
    State().core.FireDueTimers(Clock::now());
    ArmNextTimer();
}

// Posted tasks and timers go through the window system's queue, so they also run inside the system's modal
// loops (a window being moved, a menu open).
LRESULT CALLBACK MessageProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kRunPostedTasks:
        State().core.RunPosted();
        return 0;
    case WM_TIMER:
        if (wParam == kNextTimer)
            FireDueTimers();
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

Win32Connection& Win32()
{
    return State().connection;
}

bool Win32IsOpen()
{
    return State().open;
}

void Win32SessionEnding()
{
    // The system ends the process once the message returns; work in progress is finished first.
    if (State().onSessionEnd)
        State().onSessionEnd();
    ExitProcess(1);
}

Outcome EventLoop::Open()
{
    LoopState& s = State();
    if (s.open)
        return Outcome::Ok();
    Win32Connection& w = s.connection;
    w.instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = Win32WindowProcedure;
    windowClass.hInstance = w.instance;
    // The executable's icon 133, where the resource script put it; windows get the picture itself later.
    windowClass.hIcon = LoadIconW(w.instance, MAKEINTRESOURCEW(133));
    windowClass.lpszClassName = kWin32WindowClass;
    w.windowClass = RegisterClassExW(&windowClass);
    WNDCLASSEXW messageClass{};
    messageClass.cbSize = sizeof messageClass;
    messageClass.lpfnWndProc = MessageProcedure;
    messageClass.hInstance = w.instance;
    messageClass.lpszClassName = kMessageClass;
    w.messageClass = RegisterClassExW(&messageClass);
    if (w.windowClass && w.messageClass)
        w.messageWindow =
            CreateWindowExW(0, kMessageClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, w.instance, nullptr);
    if (!w.messageWindow) {
        Close();
        return Error{Error::Code::Failed, L"the window system refused the program's windows"};
    }
    s.open = true;
    s.core.ForgetQuit();
    // Tasks posted before the loop opened wait for it.
    PostMessageW(w.messageWindow, kRunPostedTasks, 0, 0);
    // So do timers.
    ArmNextTimer();
    return Outcome::Ok();
}

void EventLoop::Close()
{
    LoopState& s = State();
    Win32Connection& w = s.connection;
    s.core.StopTimers();
    if (w.messageWindow) {
        KillTimer(w.messageWindow, kNextTimer);
        DestroyWindow(w.messageWindow);
    }
    w.messageWindow = nullptr;
    if (w.messageClass)
        UnregisterClassW(kMessageClass, w.instance);
    if (w.windowClass)
        UnregisterClassW(kWin32WindowClass, w.instance);
    w.messageClass = w.windowClass = 0;
    s.open = false;
}

int EventLoop::Run()
{
    LoopState& s = State();
    MSG message;
    while (!s.core.QuitCode()) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            // WM_QUIT from elsewhere in the process.
            return static_cast<int>(message.wParam);
        }
        if (got < 0)
            break;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return s.core.QuitCode().value_or(0);
}

void EventLoop::Quit(int code)
{
    LoopState& s = State();
    s.core.Quit(code);
    // Wakes GetMessage, which would otherwise sleep until the next input.
    if (s.connection.messageWindow)
        PostMessageW(s.connection.messageWindow, WM_NULL, 0, 0);
}

void EventLoop::Post(Task task)
{
    LoopState& s = State();
    const bool first = s.core.Post(std::move(task));
    // One message drains every task queued until it is handled; the queue of the thread stays short.
    if (first && s.connection.messageWindow)
        PostMessageW(s.connection.messageWindow, kRunPostedTasks, 0, 0);
}

EventLoop::TimerId EventLoop::StartTimer(std::chrono::milliseconds period, Task onTick)
{
    const TimerId id = State().core.StartTimer(period, std::move(onTick), Clock::now());
    ArmNextTimer();
    return id;
}

void EventLoop::StopTimer(TimerId id)
{
    if (State().core.StopTimer(id))
        ArmNextTimer();
}

// No request to end is caught on Windows yet (platform/TerminationRequests.h): the handler is kept, and waits.
void EventLoop::SetTerminationHandler(Task onTerminate)
{
    State().core.SetTerminationHandler(std::move(onTerminate));
}

void EventLoop::SetConnectionLostHandler(Task onLost)
{
    // Windows has no display connection to lose; the nearest event is the end of the user's session.
    State().onSessionEnd = std::move(onLost);
}

} // namespace malvory
