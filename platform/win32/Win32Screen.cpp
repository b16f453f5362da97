#include "platform/Screen.h"

#include "platform/Window.h"
#include "platform/win32/Win32Connection.h"

namespace malvory {

namespace {

using MonitorFromWindowFunction = HMONITOR(WINAPI*)(HWND, DWORD);
using GetMonitorInfoFunction = BOOL(WINAPI*)(HMONITOR, LPMONITORINFO);
using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);

template <typename Function> Function Lookup(HMODULE module, const char* name)
{
    // Through the generic function type: FARPROC's own signature is not the function's.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// Looked up at run time: systems before the multi-monitor interface lack them.
struct MonitorApi {
    MonitorFromWindowFunction monitorFromWindow = nullptr;
    GetMonitorInfoFunction getMonitorInfo = nullptr;
    // Windows 10 1607 and later.
    GetDpiForWindowFunction getDpiForWindow = nullptr;

    MonitorApi()
    {
        if (HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
            monitorFromWindow = Lookup<MonitorFromWindowFunction>(user32, "MonitorFromWindow");
            getMonitorInfo = Lookup<GetMonitorInfoFunction>(user32, "GetMonitorInfoW");
            getDpiForWindow = Lookup<GetDpiForWindowFunction>(user32, "GetDpiForWindow");
        }
    }
};

const MonitorApi& Api()
{
    static const MonitorApi api;
    return api;
}

constexpr int kDefaultDpi = 96;

} // namespace

Rect GetWorkArea(const Window* window)
{
    const MonitorApi& api = Api();
    RECT area{};
    Rect result;
    if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0))
        result = {area.left, area.top, area.right, area.bottom};
    else
        result = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (!api.monitorFromWindow || !api.getMonitorInfo)
        return result;
    HMONITOR monitor = api.monitorFromWindow(window ? Win32HandleOf(*window) : nullptr, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (monitor && api.getMonitorInfo(monitor, &info))
        result = {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
    return result;
}

int DisplayDpi(const Window* window)
{
    // A program that does not declare itself aware of the scale is told 96 by both, and Windows stretches it.
    const MonitorApi& api = Api();
    if (window && api.getDpiForWindow)
        if (const UINT dpi = api.getDpiForWindow(Win32HandleOf(*window)))
            return static_cast<int>(dpi);
    int dpi = 0;
    if (HDC screen = GetDC(nullptr)) {
        dpi = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
    }
    return dpi > 0 ? dpi : kDefaultDpi;
}

} // namespace malvory
