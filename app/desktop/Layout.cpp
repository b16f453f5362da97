#include "app/desktop/Layout.h"

#include <algorithm>

namespace malvory {

TerminalPlaces TerminalLayout(int w, int h)
{
    TerminalPlaces places;
    places.close = {w - 30, 1, w - 1, 30};
    places.minimise = {w - 60, 1, w - 30, 30};
    places.settings = {w - 150, 1, w - 60, 30};
    places.title = {1, 1, w - 150, 30};
    places.record = {w - 40, h - 40, w - 1, h - 1};
    places.marker = {10, h - 29, 30, h - 9};
    places.response = {10, 40, w - 10, h - 40};
    places.prompt = {25, h - 30, w - 50, h - 10};
    return places;
}

LearningPlaces LearningLayout(int lw)
{
    LearningPlaces places;
    places.title = {1, 1, lw - 30, 30};
    places.close = {lw - 30, 1, lw - 1, 30};
    places.browse = {lw - 40, 170, lw - 10, 190};
    places.remember = {lw - 200, 200, lw - 10, 240};
    places.question = {10, 40, lw - 10, 60};
    places.actionQuestion = {10, 130, lw - 10, 165};
    places.phraseMarker = {25, 80, 35, 100};
    places.actionMarker = {25, 170, 35, 190};
    places.phrase = {35, 80, lw - 50, 100};
    places.action = {35, 170, lw - 50, 190};
    return places;
}

SplashPlaces SplashLayout(int w, int h)
{
    SplashPlaces places;
    places.close = {5, 5, 35, 35};
    places.message = {23, h - 43, w - 20, h - 23};
    places.version = {10, 1, w, 30};
    places.strip = {80, 120, 100, 120};
    return places;
}

Point CentredPosition(Rect workArea, int w, int h)
{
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
    for (const Row& row : rows)
        if (row.name == showPosition)
            return row.position;
    return centred;
}

Point AuxiliaryWindowPosition(Rect workArea, int terminalWidth, int terminalTop)
{
    return {(workArea.right - terminalWidth) / 2, std::max(terminalTop - 100, 100)};
}

Rect ProgressStripRect(std::int64_t now, std::int64_t start)
{
    return Rect::FromSize(60, 153, static_cast<int>(5 * (60 + now - start)), 6);
}

} // namespace malvory
