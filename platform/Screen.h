#pragma once

#include "platform/Geometry.h"

namespace malvory {

class Window;

// The work area of the desktop (the screen without panels), narrowed to the monitor nearest the window;
// the whole screen when neither is known.
Rect GetWorkArea(const Window* window);

} // namespace malvory
