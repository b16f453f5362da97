#pragma once

#include "platform/Keys.h"

#include <string>

namespace malvory {

class Window;

// A system-wide identifier for the name, the same in every program; 0 when the system has none to give.
unsigned GlobalAtom(const std::string& name);

// Delivers the key combination to the window's OnHotKey with the identifier while any program has the focus.
// Returns false when another program already holds the combination.
bool RegisterHotKey(Window& window, unsigned id, unsigned modifiers, Key key);
void UnregisterHotKey(Window& window, unsigned id);

} // namespace malvory
