#pragma once

namespace malvory {

// The test's hand on the null backend's selections, which live in memory and are shared by all windows.
class NullClipboard {
public:
    // Nobody owns either selection afterwards.
    static void Reset();
};

} // namespace malvory
