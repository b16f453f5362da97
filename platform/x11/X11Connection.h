#pragma once

// The backend's shared state; only the files of this folder include it.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace malvory {

class X11Window;

struct X11Atoms {
    Atom wmProtocols, wmDeleteWindow, netWmName, utf8String, netWmIcon, motifWmHints, netActiveWindow, netWmMoveResize,
        netSupported, netSupportingWmCheck, netWorkArea, netCurrentDesktop, netWmPid, clipboard, targets, pasteProperty;
};

struct X11Connection {
    Display* display = nullptr;
    int screen = 0;
    ::Window root = 0;
    Visual* visual = nullptr;
    Colormap colormap = 0;
    int depth = 0;
    XIM inputMethod = nullptr;
    X11Atoms atoms{};
    std::unordered_map<::Window, X11Window*> windows;
    // Time of the last user input, for requests that the window manager checks against focus stealing.
    Time lastInputTime = CurrentTime;
};

// The open connection; valid between EventLoop::Open and EventLoop::Close.
X11Connection& X11();
bool X11IsOpen();

// Opens the display DISPLAY names, with an error handler under which no request aborts, and interns the atoms;
// false when there is no display. The event loop opens and closes it.
bool X11OpenConnection(XIOErrorHandler onIOError);
// Closes the input method and the display.
void X11CloseConnection();

// The 32-bit items (CARDINAL, ATOM, WINDOW: longs in Xlib) of a root-window property; empty when it is absent.
std::vector<long> X11RootLongs(Atom property, Atom type, long maxItems);

// Whether a window manager runs that understands the named _NET_ hint.
bool X11WindowManagerSupports(Atom hint);

// Runs a request that may fail on the server and reports whether it did; nothing aborts on the error.
template <typename Call> bool X11Checked(Call call);
void X11BeginCheck();
bool X11EndCheck();

template <typename Call> bool X11Checked(Call call)
{
    X11BeginCheck();
    call();
    return X11EndCheck();
}

// Hooks of the other backend files into the event loop.
void X11DispatchEvent(XEvent& event);
void X11PaintDirtyWindows();
bool X11HandleSelectionEvent(XEvent& event);
bool X11HandleHotKeyEvent(XEvent& event);
void X11ForgetHotKeys(X11Window& window);

} // namespace malvory
