/*
 * Answers two screen questions for the X11 backend: the usable area for a window and the display's
 * dots per inch. GetWorkArea starts from the window manager's work area for the current desktop,
 * or the whole screen when there is none, then narrows it to the RandR monitor nearest the
 * window's centre. DisplayDpi reads the root window's resource string on each call and hands it to
 * XftDpiOf, which falls back to its default when nothing usable is there.
 */
#include "platform/Screen.h"

#include "platform/x11/X11Window.h"
#include "platform/x11/XftDpi.h"

#include <X11/extensions/Xrandr.h>
#include <algorithm>
#include <climits>
#include <optional>

namespace malvory {

namespace {

std::optional<Rect> DesktopWorkArea()
{
    const X11Atoms& atoms = X11().atoms;
    // Four numbers per virtual desktop: x, y, width and height.
    const auto values = X11RootLongs(atoms.netWorkArea, XA_CARDINAL, 4096);
    if (values.size() < 4)
        return std::nullopt;
    const auto current = X11RootLongs(atoms.netCurrentDesktop, XA_CARDINAL, 1);
    // A missing or negative current-desktop value picks the first desktop, and so does an index
    // past the list: 8 values hold 2 desktops, so index 3 becomes 0.
    size_t desktop = current.empty() || current[0] < 0 ? 0 : static_cast<size_t>(current[0]);
    if (desktop >= values.size() / 4)
        desktop = 0;
    const long* v = values.data() + desktop * 4;
    return Rect::FromSize(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                          static_cast<int>(v[3]));
}

long DistanceSquared(Rect r, Point p)
{
    // Gap from the point to the nearest pixel of the rectangle, zero when inside; right and bottom
    // are exclusive, so with right 100 a point at x 100 is 1 away.
    const long dx = p.x < r.left ? r.left - p.x : p.x >= r.right ? p.x - r.right + 1 : 0;
    const long dy = p.y < r.top ? r.top - p.y : p.y >= r.bottom ? p.y - r.bottom + 1 : 0;
    return dx * dx + dy * dy;
}

std::optional<Rect> NearestMonitor(const Window* window)
{
    X11Connection& x = X11();
    int eventBase, errorBase;
    if (!XRRQueryExtension(x.display, &eventBase, &errorBase))
        return std::nullopt;
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(x.display, x.root, True, &count);
    if (!monitors || count <= 0) {
        if (monitors)
            XRRFreeMonitors(monitors);
        return std::nullopt;
    }
    // Without a window the search starts from the screen origin.
    Point centre{0, 0};
    if (window) {
        const Rect r = window->GetRect();
        centre = {r.left + r.Width() / 2, r.top + r.Height() / 2};
    }
    std::optional<Rect> best;
    long bestDistance = LONG_MAX;
    for (int i = 0; i < count; ++i) {
        const Rect r = Rect::FromSize(monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height);
        const long distance = DistanceSquared(r, centre);
        // Strict less keeps the first monitor in list order when two are equally near, as when
        // overlapping monitors both contain the centre.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = r;
        }
    }
    XRRFreeMonitors(monitors);
    return best;
}

} // namespace

Rect GetWorkArea(const Window* window)
{
    X11Connection& x = X11();
    Rect area =
        DesktopWorkArea().value_or(Rect{0, 0, DisplayWidth(x.display, x.screen), DisplayHeight(x.display, x.screen)});
    if (auto monitor = NearestMonitor(window)) {
        const Rect narrowed{std::max(area.left, monitor->left), std::max(area.top, monitor->top),
                            std::min(area.right, monitor->right), std::min(area.bottom, monitor->bottom)};
        // When the work area and the monitor don't overlap at all, the whole monitor is returned
        // instead of an empty rectangle.
        area = narrowed.IsEmpty() ? *monitor : narrowed;
    }
    return area;
}

int DisplayDpi(const Window*)
{
    // Read afresh rather than the copy Xlib took when the display opened: a desktop that starts with the
    // program may set it later. One resource for the whole screen: X11 has no scale per monitor.
    X11Connection& x = X11();
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Kept when the property can't be read or isn't 8-bit text.
    int dpi = XftDpiOf(nullptr);
    if (XGetWindowProperty(x.display, x.root, XA_RESOURCE_MANAGER, 0, 1 << 20, False, XA_STRING, &type, &format, &count,
                           &after, &data) == Success &&
        data && format == 8)
        dpi = XftDpiOf(reinterpret_cast<const char*>(data));
    if (data)
        XFree(data);
    return dpi;
}

} // namespace malvory
