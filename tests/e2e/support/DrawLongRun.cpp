// Draws one run of 200,000 characters through the X11 painter, most of it left of the clip, and waits for the
// server to take every request. Exit status 0 when the program is still there to give it.
#include "platform/EventLoop.h"
#include "platform/Font.h"
#include "platform/x11/X11Painter.h"

#include <string>

int main()
{
    using malvory::EventLoop, malvory::MeasureText, malvory::X11, malvory::X11Painter;
    if (!EventLoop::Open())
        return 2;
    const auto font = malvory::Font::Create({L"Tahoma", 16, 400});
    if (!font)
        return 2;
    {
        X11Painter painter(400, 30);
        const malvory::ClipScope clip(painter, {0, 0, 400, 30});
        const std::wstring run = L"открыть " + std::wstring(200000, L'б');
        painter.DrawTextRun({-MeasureText(run, *font) + 300, 0}, run, *font, {0, 0, 0});
    }
    XSync(X11().display, False);
    return 0;
}
