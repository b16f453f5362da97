#pragma once

#include "platform/Keys.h"

namespace malvory {

// The key of a WM_KEYDOWN's virtual-key code; Key::Other for keys that arrive as characters or not at all.
KeyEvent Win32KeyOf(unsigned virtualKey, unsigned modifiers);

// The modifiers held now, as the message being handled saw them.
unsigned Win32CurrentModifiers();

// The character the handlers receive for one UTF-16 unit of a WM_CHAR, as the X11 backend gives them:
// Ctrl+Backspace (DEL) is Backspace and Ctrl+Enter (line feed) is Enter; 0 for nothing.
wchar_t Win32CharacterOf(wchar_t unit);

} // namespace malvory
