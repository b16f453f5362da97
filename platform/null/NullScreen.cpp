#include "platform/null/NullScreen.h"

#include "platform/Screen.h"

namespace malvory {

namespace {

constexpr Rect kDefaultWorkArea{0, 0, 1280, 1024};

Rect& WorkArea()
{
    static Rect area = kDefaultWorkArea;
    return area;
}

} // namespace

Rect GetWorkArea(const Window*)
{
    return WorkArea();
}

void NullScreen::SetWorkArea(Rect area)
{
    WorkArea() = area;
}

void NullScreen::Reset()
{
    WorkArea() = kDefaultWorkArea;
}

} // namespace malvory
