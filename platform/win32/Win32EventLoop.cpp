#include "platform/EventLoop.h"

#include "platform/win32/Win32Connection.h"

#include <deque>
#include <map>
#include <mutex>

namespace malvory {

namespace {

// Sent to the message-only window: the posted tasks are waiting.
constexpr UINT kRunPostedTasks = WM_APP + 1;
constexpr wchar_t kMessageClass[] = L"MalvoryMessages";

struct LoopState {
    Win32Connection connection;
    bool open = false;
    std::mutex postedMutex;
    std::deque<EventLoop::Task> posted;
    std::map<EventLoop::TimerId, EventLoop::Task> timers;
    EventLoop::TimerId nextTimerId = 1;
    bool quit = false;
    int exitCode = 0;
    EventLoop::Task onSessionEnd;
};

LoopState& State()
{
    static LoopState state;
    return state;
}

void RunPostedTasks()
{
    LoopState& s = State();
    std::deque<EventLoop::Task> tasks;
    {
        std::lock_guard lock(s.postedMutex);
        tasks.swap(s.posted);
    }
    for (auto& task : tasks)
        task();
}

void FireTimer(EventLoop::TimerId id)
{
    auto& timers = State().timers;
    auto it = timers.find(id);
    if (it == timers.end())
        return; // stopped, with its last tick already queued
    // A copy: the task may stop its own timer.
    EventLoop::Task task = it->second;
    task();
}

// Posted tasks and timers go through the window system's queue, so they also run inside the system's modal
// loops (a window being moved, a menu open).
LRESULT CALLBACK MessageProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kRunPostedTasks:
        RunPostedTasks();
        return 0;
    case WM_TIMER:
        FireTimer(static_cast<EventLoop::TimerId>(wParam));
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
    s.quit = false;
    // Tasks posted before the loop opened wait for it.
    PostMessageW(w.messageWindow, kRunPostedTasks, 0, 0);
    return Outcome::Ok();
}

void EventLoop::Close()
{
    LoopState& s = State();
    Win32Connection& w = s.connection;
    for (auto& [id, task] : s.timers)
        KillTimer(w.messageWindow, id);
    s.timers.clear();
    if (w.messageWindow)
        DestroyWindow(w.messageWindow);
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
    while (!s.quit) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            // WM_QUIT from elsewhere in the process.
            s.exitCode = static_cast<int>(message.wParam);
            break;
        }
        if (got < 0)
            break;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return s.exitCode;
}

void EventLoop::Quit(int code)
{
    LoopState& s = State();
    s.quit = true;
    s.exitCode = code;
    // Wakes GetMessage, which would otherwise sleep until the next input.
    if (s.connection.messageWindow)
        PostMessageW(s.connection.messageWindow, WM_NULL, 0, 0);
}

void EventLoop::Post(Task task)
{
    LoopState& s = State();
    bool first = false;
    {
        std::lock_guard lock(s.postedMutex);
        first = s.posted.empty();
        s.posted.push_back(std::move(task));
    }
    // One message drains every task queued until it is handled; the queue of the thread stays short.
    if (first && s.connection.messageWindow)
        PostMessageW(s.connection.messageWindow, kRunPostedTasks, 0, 0);
}

EventLoop::TimerId EventLoop::StartTimer(std::chrono::milliseconds period, Task onTick)
{
    LoopState& s = State();
    const TimerId id = s.nextTimerId++;
    s.timers.emplace(id, std::move(onTick));
    SetTimer(s.connection.messageWindow, id, static_cast<UINT>(period.count()), nullptr);
    return id;
}

void EventLoop::StopTimer(TimerId id)
{
    LoopState& s = State();
    if (s.timers.erase(id))
        KillTimer(s.connection.messageWindow, id);
}

// No request to end is caught on Windows yet (platform/TerminationRequests.h).
void EventLoop::SetTerminationHandler(Task) {}

void EventLoop::SetConnectionLostHandler(Task onLost)
{
    // Windows has no display connection to lose; the nearest event is the end of the user's session.
    State().onSessionEnd = std::move(onLost);
}

} // namespace malvory
