#pragma once

#include "platform/Geometry.h"

namespace malvory {

// The test's hand on the null backend's screen: one work area for every window, 1280 x 1024 at first, and one
// display scale, 96 dpi at first.
class NullScreen {
public:
    static void SetWorkArea(Rect area);
    static void SetDpi(int dpi);
    static void Reset();
};

} // namespace malvory
