/*
 * One process-wide work area and one dpi are returned for any window, or for none. The setters
 * change them for every window, and Reset restores 1280 x 1024 at 96 dpi.
 */
#include "platform/null/NullScreen.h"

#include "platform/Screen.h"

namespace malvory {

namespace {

constexpr Rect kDefaultWorkArea{0, 0, 1280, 1024};
constexpr int kDefaultDpi = 96;

Rect& WorkArea()
{
    static Rect area = kDefaultWorkArea;
    return area;
}

int& Dpi()
{
    static int dpi = kDefaultDpi;
    return dpi;
}

} // namespace

Rect GetWorkArea(const Window*)
{
    return WorkArea();
}

int DisplayDpi(const Window*)
{
    return Dpi();
}

void NullScreen::SetWorkArea(Rect area)
{
    WorkArea() = area;
}

void NullScreen::SetDpi(int dpi)
{
    Dpi() = dpi;
}

void NullScreen::Reset()
{
    WorkArea() = kDefaultWorkArea;
    Dpi() = kDefaultDpi;
}

} // namespace malvory
