#pragma once

#include "platform/Geometry.h"

#include <cstdint>
#include <string_view>

namespace malvory {

// Rectangles are in their window's client pixels; every size is given for 96 dpi and scaled to `dpi` (ui/Scale.h).

// The terminal's controls for a window of width w and height h.
struct TerminalPlaces {
    Rect close, minimise, settings, title, record, marker, response, prompt;
};
TerminalPlaces TerminalLayout(int w, int h, int dpi);

// The learning window's controls for a window of width lw.
struct LearningPlaces {
    Rect title, close, browse, remember, question, actionQuestion, phraseMarker, actionMarker, phrase, action;
};
LearningPlaces LearningLayout(int lw, int dpi);

// The splash's controls; the strip has no height until the progress timer moves it.
struct SplashPlaces {
    Rect close, message, version, strip;
};
SplashPlaces SplashLayout(int w, int h, int dpi);

// Centre of the work area by its right and bottom edges only; halves truncate toward zero.
Point CentredPosition(Rect workArea, int w, int h);
// The terminal's top-left corner for OPT_APP_SHOWPOS; unknown values (letter case counts) keep `centred`.
Point PlaceTerminal(std::wstring_view showPosition, Rect workArea, int w, int h, Point centred);
// Where the learning and settings windows open: centred across, 100 pixels above the terminal, never above
// 100.
Point AuxiliaryWindowPosition(Rect workArea, int terminalWidth, int terminalTop, int dpi);
// The splash's progress strip `now` seconds after the configuration was loaded at `start`.
Rect ProgressStripRect(std::int64_t now, std::int64_t start, int dpi);

} // namespace malvory
