#pragma once

#include "platform/Keys.h"
#include "platform/x11/X11Connection.h"

#include <string>

namespace malvory {

// One key press as the handlers see it: a key without a character, or the characters it typed
// (Enter 13, Tab 9, Backspace 8, Ctrl+V 22 ...).
struct X11KeyInput {
    KeyEvent key;
    std::wstring characters;
};

X11KeyInput TranslateKeyPress(XKeyEvent& event, XIC inputContext);

// Our modifier bits (kControl, kShift, kAlt) as X's state mask, and X's state as ours; other bits are dropped.
unsigned X11ModifierMask(unsigned modifiers);
unsigned ModifiersOfX11State(unsigned state);

// The character of a key symbol: Latin-1, Unicode and Cyrillic symbols; 0 for the rest.
wchar_t KeySymToCharacter(KeySym keysym);

} // namespace malvory
