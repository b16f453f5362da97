/*
 * Holds the single process-wide X connection in a function-local static. Opening fills it with the
 * default screen's root, visual, colormap and depth, interns the atoms, and installs an error
 * handler that never aborts. Between X11BeginCheck and X11EndCheck that handler records any error
 * in a flag; both ends call XSync, so only errors from requests issued in between are counted.
 * Reads of root-window properties feed the window-manager check, which needs the supporting-check
 * window before it searches the supported-atom list.
 */
#include "platform/x11/X11Connection.h"

#include <algorithm>

namespace malvory {

namespace {

struct ConnectionState {
    X11Connection connection;
    // Set only once a display is open and every atom is interned; X11IsOpen reports it.
    bool open = false;
    // Scoped error check.
    bool checking = false;
    // Set by OnXError only while checking is true, and cleared by each X11BeginCheck.
    bool failed = false;
};

ConnectionState& State()
{
    static ConnectionState state;
    return state;
}

// Errors arrive late and for requests that may legitimately fail (a window already gone, a grab held
// elsewhere); none of them may end the program.
int OnXError(Display*, XErrorEvent*)
{
    if (State().checking)
        State().failed = true;
    // Xlib ignores the return value; returning normally keeps the program running after any
    // protocol error.
    return 0;
}

Atom Intern(Display* display, const char* name)
{
    // False makes the server create the atom when it does not exist yet.
    return XInternAtom(display, name, False);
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

bool X11OpenConnection(XIOErrorHandler onIOError)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    // Installed before any further request, so later errors reach OnXError instead of Xlib's
    // default handler, which exits.
    XSetErrorHandler(OnXError);
    XSetIOErrorHandler(onIOError);
    X11Connection& x = State().connection;
    x.display = display;
    x.screen = DefaultScreen(display);
    x.root = RootWindow(display, x.screen);
    x.visual = DefaultVisual(display, x.screen);
    x.colormap = DefaultColormap(display, x.screen);
    x.depth = DefaultDepth(display, x.screen);
    X11Atoms& a = x.atoms;
    a.wmProtocols = Intern(display, "WM_PROTOCOLS");
    a.wmDeleteWindow = Intern(display, "WM_DELETE_WINDOW");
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
    // Set last, so X11IsOpen stays false when XOpenDisplay fails.
    State().open = true;
    return true;
}

void X11CloseConnection()
{
    X11Connection& x = State().connection;
    // The input method lives on this connection, so it is closed before the display.
    if (x.inputMethod)
        XCloseIM(x.inputMethod);
    x.inputMethod = nullptr;
    if (x.display)
        XCloseDisplay(x.display);
    x.display = nullptr;
    State().open = false;
}

void X11BeginCheck()
{
    // Waits for every earlier request, so their errors arrive now and are not charged to the
    // checked call.
    XSync(X11().display, False);
    State().checking = true;
    State().failed = false;
}

bool X11EndCheck()
{
    // Waits for the server to answer the checked requests, so their errors have reached OnXError
    // before the flag is read.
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
    if (XGetWindowProperty(x.display, x.root, property, 0, maxItems, False, type, &actualType, &format, &count, &after,
                           &data) == Success &&
        data && format == 32) {
        // Xlib returns format-32 data as an array of long even where long is 64 bits, so count
        // items are read as longs.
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
    // Up to 4096 atoms are read; a hint past that limit is reported as unsupported.
    const auto supported = X11RootLongs(atoms.netSupported, XA_ATOM, 4096);
    return std::find(supported.begin(), supported.end(), static_cast<long>(hint)) != supported.end();
}

} // namespace malvory
