#pragma once

#include "platform/Geometry.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace malvory {

// One control's identifier and rectangle in its window's client pixels, in the order the window creates them.
struct ControlPlace {
    int id;
    Rect rect;
};

// The terminal's controls for a window of width w and height h: 201, 202, 200, 203, 210, 208, 207, 209.
std::vector<ControlPlace> TerminalLayout(int w, int h);
// The learning window's controls: 212, 211, 216, 217, the two questions and the two markers (all 213), 214, 215.
std::vector<ControlPlace> LearnLayout(int lw);
// The splash's controls: 205, 206, 218, 219 (the strip without height until the worker moves it).
std::vector<ControlPlace> SplashLayout(int w, int h);

// Centre of the work area by its right and bottom edges only; halves truncate toward zero.
Point CentredPosition(Rect workArea, int w, int h);
// The terminal's top-left corner for OPT_APP_SHOWPOS; unknown values (letter case counts) keep `centred`.
Point PlaceTerminal(std::wstring_view showPosition, Rect workArea, int w, int h, Point centred);
// Where the learning and settings windows open: centred across, 100 pixels above the terminal, never above 100.
Point AuxiliaryWindowPosition(Rect workArea, int terminalWidth, int terminalPosY);
// The splash's progress strip `now` seconds into the worker that started at `start`.
Rect ProgressStripRect(std::int64_t now, std::int64_t start);

} // namespace malvory
