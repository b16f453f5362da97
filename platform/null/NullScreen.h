#pragma once

#include "platform/Geometry.h"

namespace malvory {

// The test's hand on the null backend's screen: one work area for every window, 1280 x 1024 at first.
class NullScreen {
public:
    static void SetWorkArea(Rect area);
    static void Reset();
};

} // namespace malvory
