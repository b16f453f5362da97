#include "platform/Screen.h"

#include "platform/Window.h"
#include "platform/win32/Win32Connection.h"

namespace malvory {

namespace {

using MonitorFromWindowFunction = HMONITOR(WINAPI*)(HWND, DWORD);
using GetMonitorInfoFunction = BOOL(WINAPI*)(HMONITOR, LPMONITORINFO);

template <typename Function> Function Lookup(HMODULE module, const char* name)
{
    // Through the generic function type: FARPROC's own signature is not the function's.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// Looked up at run time: systems before the multi-monitor interface lack them.
struct MonitorApi {
    MonitorFromWindowFunction monitorFromWindow = nullptr;
    GetMonitorInfoFunction getMonitorInfo = nullptr;

    MonitorApi()
    {
        if (HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
            monitorFromWindow = Lookup<MonitorFromWindowFunction>(user32, "MonitorFromWindow");
            getMonitorInfo = Lookup<GetMonitorInfoFunction>(user32, "GetMonitorInfoW");
        }
    }
};

} // namespace

Rect GetWorkArea(const Window* window)
{
    RECT area{};
    Rect result;
    if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0))
        result = {area.left, area.top, area.right, area.bottom};
    else
        result = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    static const MonitorApi api;
    if (!api.monitorFromWindow || !api.getMonitorInfo)
        return result;
    HMONITOR monitor = api.monitorFromWindow(window ? Win32HandleOf(*window) : nullptr, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (monitor && api.getMonitorInfo(monitor, &info))
        result = {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
    return result;
}

} // namespace malvory
