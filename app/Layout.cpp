/*
 * Holds the fixed pixel geometry of the terminal, learning and splash windows, computes where
 * windows open on the work area, and sets how wide the splash's progress strip grows. Window
 * positions use only the work area's right and bottom edges, measured from zero.
 */
#include "app/Layout.h"

#include "app/ControlIds.h"

#include <algorithm>

namespace malvory {

std::vector<ControlPlace> TerminalLayout(int w, int h)
{
    // Rectangles are left, top, right, bottom; with w = 450 the close button spans 420 to 449
    // across and the title strip 1 to 300.
    return {
        {kIdCloseButton, {w - 30, 1, w - 1, 30}},
        {kIdMinimiseButton, {w - 60, 1, w - 30, 30}},
        {kIdSettingsButton, {w - 150, 1, w - 60, 30}},
        {kIdTitleButton, {1, 1, w - 150, 30}},
        {kIdRecordButton, {w - 40, h - 40, w - 1, h - 1}},
        {kIdPromptMarker, {10, h - 29, 30, h - 9}},
        {kIdResponseLine, {10, 40, w - 10, h - 40}},
        {kIdPrompt, {25, h - 30, w - 50, h - 10}},
    };
}

std::vector<ControlPlace> LearnLayout(int lw)
{
    return {
        {kIdLearnTitle, {1, 1, lw - 30, 30}},
        {kIdLearnClose, {lw - 30, 1, lw - 1, 30}},
        {kIdBrowseButton, {lw - 40, 170, lw - 10, 190}},
        {kIdRememberButton, {lw - 200, 200, lw - 10, 240}},
        {kIdLearnText, {10, 40, lw - 10, 60}},
        {kIdLearnText, {10, 130, lw - 10, 165}},
        {kIdLearnText, {25, 80, 35, 100}},
        {kIdLearnText, {25, 170, 35, 190}},
        {kIdLearnPhrase, {35, 80, lw - 50, 100}},
        {kIdLearnAction, {35, 170, lw - 50, 190}},
    };
}

std::vector<ControlPlace> SplashLayout(int w, int h)
{
    return {
        {kIdSplashClose, {5, 5, 35, 35}},
        {kIdSplashMessage, {23, h - 43, w - 20, h - 23}},
        {kIdSplashVersion, {10, 1, w, 30}},
        {kIdProgressStrip, {80, 120, 100, 120}},
    };
}

Point CentredPosition(Rect workArea, int w, int h)
{
    // Example: a 1920 by 1040 work area and a 450 by 250 window give (735, 395).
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
    // Names are compared exactly; the first match wins, and no match falls back to the given
    // centred point.
    for (const Row& row : rows)
        if (row.name == showPosition)
            return row.position;
    return centred;
}

Point AuxiliaryWindowPosition(Rect workArea, int terminalWidth, int terminalPosY)
{
    // Example: a terminal at y 400 puts the window at 300; a terminal at y 150 gives 50, which is
    // raised to 100.
    return {(workArea.right - terminalWidth) / 2, std::max(terminalPosY - 100, 100)};
}

Rect ProgressStripRect(std::int64_t now, std::int64_t start)
{
    // The width starts at 300 and grows by five pixels a second; two seconds in it is 5 × 62 = 310
    // wide and 6 tall at (60, 153).
    return Rect::FromSize(60, 153, static_cast<int>(5 * (60 + now - start)), 6);
}

} // namespace malvory
