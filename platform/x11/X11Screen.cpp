#include "platform/Screen.h"

#include "platform/x11/X11Window.h"

#include <X11/extensions/Xrandr.h>
#include <algorithm>
#include <climits>
#include <optional>

namespace malvory {

namespace {

std::optional<long> CurrentDesktop()
{
    X11Connection& x = X11();
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::optional<long> desktop;
    if (XGetWindowProperty(x.display, x.root, x.atoms.netCurrentDesktop, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success && data && count == 1)
        desktop = reinterpret_cast<const long*>(data)[0];
    if (data)
        XFree(data);
    return desktop;
}

std::optional<Rect> DesktopWorkArea()
{
    X11Connection& x = X11();
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::optional<Rect> area;
    if (XGetWindowProperty(x.display, x.root, x.atoms.netWorkArea, 0, 4096, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success && data && count >= 4) {
        const long* values = reinterpret_cast<const long*>(data);
        size_t desktop = static_cast<size_t>(CurrentDesktop().value_or(0));
        if ((desktop + 1) * 4 > count)
            desktop = 0;
        const long* v = values + desktop * 4;
        area = Rect::FromSize(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                              static_cast<int>(v[3]));
    }
    if (data)
        XFree(data);
    return area;
}

long DistanceSquared(Rect r, Point p)
{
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
    Rect area = DesktopWorkArea().value_or(
        Rect{0, 0, DisplayWidth(x.display, x.screen), DisplayHeight(x.display, x.screen)});
    if (auto monitor = NearestMonitor(window)) {
        const Rect narrowed{std::max(area.left, monitor->left), std::max(area.top, monitor->top),
                            std::min(area.right, monitor->right), std::min(area.bottom, monitor->bottom)};
        area = narrowed.IsEmpty() ? *monitor : narrowed;
    }
    return area;
}

} // namespace malvory
