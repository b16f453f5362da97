#pragma once

#include "platform/Keys.h"

namespace malvory {

class NullWindow;

// The test's hand on the null backend's global hotkeys.
class NullHotKeys {
public:
    // Another program holds the combination: registering it fails until Reset.
    static void HoldElsewhere(unsigned modifiers, Key key);
    // The user presses the combination anywhere: the window that registered it gets OnHotKey with its
    // identifier. False when no window of ours holds it.
    static bool Press(unsigned modifiers, Key key);
    static bool IsRegistered(unsigned id);
    // Drops every registration and every combination held elsewhere; the atoms stay.
    static void Reset();
    // A window going away loses its hotkeys.
    static void Forget(const NullWindow& window);
};

} // namespace malvory
