/*
 * Translates Win32 keyboard input into the platform's terms. Navigation and editing virtual keys
 * become Key values, the Shift, Ctrl and Alt state is read at call time, and two control
 * characters of WM_CHAR are renamed.
 */
#include "platform/win32/Win32Input.h"

#include "platform/win32/Win32Connection.h"

namespace malvory {

KeyEvent Win32KeyOf(unsigned virtualKey, unsigned modifiers)
{
    KeyEvent event;
    event.modifiers = modifiers;
    // An unlisted code leaves event.key at KeyEvent's default.
    switch (virtualKey) {
    case VK_LEFT:
        event.key = Key::Left;
        break;
    case VK_RIGHT:
        event.key = Key::Right;
        break;
    case VK_UP:
        event.key = Key::Up;
        break;
    case VK_DOWN:
        event.key = Key::Down;
        break;
    case VK_HOME:
        event.key = Key::Home;
        break;
    case VK_END:
        event.key = Key::End;
        break;
    case VK_DELETE:
        event.key = Key::Delete;
        break;
    case VK_INSERT:
        event.key = Key::Insert;
        break;
    default:
        break;
    }
    return event;
}

unsigned Win32CurrentModifiers()
{
    unsigned modifiers = kNoModifier;
    // GetKeyState sets the high bit for a held key, which makes the SHORT negative. VK_MENU is
    // Alt.
    if (GetKeyState(VK_SHIFT) < 0)
        modifiers |= kShift;
    if (GetKeyState(VK_CONTROL) < 0)
        modifiers |= kControl;
    if (GetKeyState(VK_MENU) < 0)
        modifiers |= kAlt;
    return modifiers;
}

wchar_t Win32CharacterOf(wchar_t unit)
{
    switch (unit) {
    case 0x7F:
        return kCharBackspace;
    case 0x0A:
        return kCharEnter;
    default:
        return unit;
    }
}

} // namespace malvory
