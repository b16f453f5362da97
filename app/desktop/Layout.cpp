/*
 * Computes control rectangles as left, top, right and bottom, from 96-dpi pixel figures scaled to
 * the display's dpi. It also places the terminal and the auxiliary windows in the work area.
 */
#include "app/desktop/Layout.h"

#include "ui/Scale.h"

#include <algorithm>

namespace malvory {

TerminalPlaces TerminalLayout(int w, int h, int dpi)
{
    const auto s = [dpi](int px) { return Scaled(px, dpi); };
    TerminalPlaces places;
    // At 96 dpi with w = 500, the top row tiles from the right: close 470–499, minimise 440–470,
    // settings 350–440, and the title strip from 1 to 350.
    places.close = {w - s(30), s(1), w - s(1), s(30)};
    places.minimise = {w - s(60), s(1), w - s(30), s(30)};
    places.settings = {w - s(150), s(1), w - s(60), s(30)};
    places.title = {s(1), s(1), w - s(150), s(30)};
    places.record = {w - s(40), h - s(40), w - s(1), h - s(1)};
    places.marker = {s(10), h - s(29), s(30), h - s(9)};
    places.response = {s(10), s(40), w - s(10), h - s(40)};
    // The prompt stops 50 pixels from the right, which leaves room for the record button beside
    // it.
    places.prompt = {s(25), h - s(30), w - s(50), h - s(10)};
    return places;
}

LearningPlaces LearningLayout(int lw, int dpi)
{
    const auto s = [dpi](int px) { return Scaled(px, dpi); };
    LearningPlaces places;
    places.title = {s(1), s(1), lw - s(30), s(30)};
    places.close = {lw - s(30), s(1), lw - s(1), s(30)};
    places.browse = {lw - s(40), s(170), lw - s(10), s(190)};
    places.remember = {lw - s(200), s(200), lw - s(10), s(240)};
    places.question = {s(10), s(40), lw - s(10), s(60)};
    places.actionQuestion = {s(10), s(130), lw - s(10), s(165)};
    places.phraseMarker = {s(25), s(80), s(35), s(100)};
    places.actionMarker = {s(25), s(170), s(35), s(190)};
    places.phrase = {s(35), s(80), lw - s(50), s(100)};
    places.action = {s(35), s(170), lw - s(50), s(190)};
    return places;
}

SplashPlaces SplashLayout(int w, int h, int dpi)
{
    const auto s = [dpi](int px) { return Scaled(px, dpi); };
    SplashPlaces places;
    places.close = {s(5), s(5), s(35), s(35)};
    places.message = {s(23), h - s(43), w - s(20), h - s(23)};
    places.version = {s(10), s(1), w, s(30)};
    places.strip = {s(80), s(120), s(100), s(120)};
    return places;
}

Point CentredPosition(Rect workArea, int w, int h)
{
    // Example: a work area with right 1920 and bottom 1040 and a 600 x 400 window gives (660,
    // 320).
    return {(workArea.right - w) / 2, (workArea.bottom - h) / 2};
}

Point PlaceTerminal(std::wstring_view showPosition, Rect workArea, int w, int h, Point centred)
{
    const int across = (workArea.right - w) / 2;
    struct Row {
        std::wstring_view name;
        Point position;
    };
    const Row rows[] = {
        {L"top-left", {0, 0}},
        {L"top-right", {workArea.right - w, 0}},
        {L"top-center", {across, 0}},
        {L"bottom-left", {0, workArea.bottom - h}},
        {L"bottom-center", {across, workArea.bottom - h}},
        {L"bottom-right", {workArea.right - w, workArea.bottom - h}},
    };
    // Names must match exactly; the first matching row wins, and with no match the centred point
    // is kept.
    for (const Row& row : rows)
        if (row.name == showPosition)
            return row.position;
    return centred;
}

Point AuxiliaryWindowPosition(Rect workArea, int terminalWidth, int terminalTop, int dpi)
{
    const int hundred = Scaled(100, dpi);
    // At 96 dpi, a terminal top of 400 gives 300, while a top of 150 gives max(50, 100) = 100.
    return {(workArea.right - terminalWidth) / 2, std::max(terminalTop - hundred, hundred)};
}

Rect ProgressStripRect(std::int64_t now, std::int64_t start, int dpi)
{
    const auto s = [dpi](int px) { return Scaled(px, dpi); };
    // Before scaling, the strip starts at (60, 153), is 6 high, and is 300 wide at start, growing
    // 5 per second: 350 after 10 seconds.
    return Rect::FromSize(s(60), s(153), s(static_cast<int>(5 * (60 + now - start))), s(6));
}

} // namespace malvory
