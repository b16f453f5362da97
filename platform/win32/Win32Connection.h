#pragma once

// The backend's shared state; only the files of this folder include it.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

// The platform's painter has a member of this name; the macro would rename it in this folder only.
#undef DrawText

namespace malvory {

class Win32Window;

struct Win32Connection {
    HINSTANCE instance = nullptr;
    // One class for every window and control: they paint themselves through the same procedure.
    ATOM windowClass = 0;
    ATOM messageClass = 0;
    // The message-only window that receives posted tasks and timers.
    HWND messageWindow = nullptr;
};

inline constexpr wchar_t kWin32WindowClass[] = L"Malvory";
// A top-level's instance name ("terminal", "splash", "learn" ...) as a global atom in this window property, so
// tools can tell the windows apart as they can by WM_CLASS under X.
inline constexpr wchar_t kWin32InstanceProperty[] = L"MalvoryInstance";

// The open backend; valid between EventLoop::Open and EventLoop::Close.
Win32Connection& Win32();
bool Win32IsOpen();

// The procedure of every window of the window class.
LRESULT CALLBACK Win32WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The native window of a platform window.
HWND Win32HandleOf(const class Window& window);

// Hooks of the other backend files into the windows.
void Win32ForgetHotKeys(Win32Window& window);
// The user's session is ending: the last chance to finish work before the process is ended.
void Win32SessionEnding();

} // namespace malvory
