#pragma once

#include "platform/Geometry.h"

namespace malvory {

class Window;

// The work area of the desktop (the screen without panels), narrowed to the monitor nearest the window;
// the whole screen when neither is known.
Rect GetWorkArea(const Window* window);

// The dots per inch of the display that shows the window (of the main display when there is none or it is not
// yet shown): what the user chose for the desktop's scale, 96 when the system says nothing.
int DisplayDpi(const Window* window);

} // namespace malvory
