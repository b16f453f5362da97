/*
 * Turns X key events into the program's key input. Named keys such as the arrows and Home become
 * Key values, and editing keys and Ctrl+letter become control characters. Other typed text comes
 * from the input context as UTF-8, or, when there is no context, from the key symbol. Modifier
 * bits are converted in both directions through one table of Shift, Control and Alt.
 */
#include "platform/x11/X11Input.h"

#include "common/Text.h"

#include <X11/keysym.h>

namespace malvory {

namespace {

// Cyrillic key symbols 0x6C0-0x6DF in keysymdef order; 0x6E0-0x6FF are their capitals.
constexpr std::wstring_view kCyrillicSmall = L"юабцдефгхийклмнопярстужвьызшэщчъ";
// Each table is indexed by the keysym's offset within its 32-symbol range, so each must hold
// exactly 32 characters.
constexpr std::wstring_view kCyrillicCapital = L"ЮАБЦДЕФГХИЙКЛМНОПЯРСТУЖВЬЫЗШЭЩЧЪ";

// Bits missing from this table, such as LockMask and Mod2Mask, are dropped in both directions.
constexpr ModifierBit kModifierBits[] = {{kShift, ShiftMask}, {kControl, ControlMask}, {kAlt, Mod1Mask}};

} // namespace

unsigned X11ModifierMask(unsigned modifiers)
{
    return NativeModifiers(modifiers, kModifierBits);
}

unsigned ModifiersOfX11State(unsigned state)
{
    return OurModifiers(state, kModifierBits);
}

wchar_t KeySymToCharacter(KeySym keysym)
{
    // Latin-1 keysyms equal their code points: printable ASCII and 0xA0-0xFF.
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
        return static_cast<wchar_t>(keysym);
    // Unicode keysyms are the code point plus 0x01000000; for example 0x0100263A gives U+263A.
    if (keysym >= 0x01000100 && keysym <= 0x0110FFFF)
        return static_cast<wchar_t>(keysym - 0x01000000);
    if (keysym >= 0x6C0 && keysym <= 0x6DF)
        return kCyrillicSmall[keysym - 0x6C0];
    if (keysym >= 0x6E0 && keysym <= 0x6FF)
        return kCyrillicCapital[keysym - 0x6E0];
    if (keysym == XK_Cyrillic_io)
        return L'ё';
    if (keysym == XK_Cyrillic_IO)
        return L'Ё';
    // Keypad digit symbols are contiguous, so XK_KP_5 gives '0' + 5.
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
        return static_cast<wchar_t>(L'0' + (keysym - XK_KP_0));
    switch (keysym) {
    case XK_KP_Multiply:
        return L'*';
    case XK_KP_Add:
        return L'+';
    case XK_KP_Subtract:
        return L'-';
    case XK_KP_Divide:
        return L'/';
    case XK_KP_Decimal:
        return L'.';
    case XK_KP_Space:
        return L' ';
    default:
        return 0;
    }
}

X11KeyInput TranslateKeyPress(XKeyEvent& event, XIC inputContext)
{
    X11KeyInput input;
    input.key.modifiers = ModifiersOfX11State(event.state);
    char buffer[128];
    KeySym keysym = NoSymbol;
    int length = 0;
    bool utf8 = false;
    if (inputContext) {
        Status status = 0;
        length = Xutf8LookupString(inputContext, &event, buffer, sizeof buffer, &keysym, &status);
        // An overflowing buffer or no result yields no characters.
        if (status == XBufferOverflow || status == XLookupNone)
            length = 0;
        // With XLookupChars the keysym is not valid, so it is cleared to keep the switch and the
        // Ctrl path from reading it.
        if (status == XLookupChars)
            keysym = NoSymbol;
        utf8 = true;
    } else {
        length = XLookupString(&event, buffer, sizeof buffer, &keysym, nullptr);
    }

    // Named keys return before any text is considered, so they carry modifiers but no characters.
    switch (keysym) {
    case XK_Left:
    case XK_KP_Left:
        input.key.key = Key::Left;
        return input;
    case XK_Right:
    case XK_KP_Right:
        input.key.key = Key::Right;
        return input;
    case XK_Up:
    case XK_KP_Up:
        input.key.key = Key::Up;
        return input;
    case XK_Down:
    case XK_KP_Down:
        input.key.key = Key::Down;
        return input;
    case XK_Home:
    case XK_KP_Home:
        input.key.key = Key::Home;
        return input;
    case XK_End:
    case XK_KP_End:
        input.key.key = Key::End;
        return input;
    case XK_Delete:
    case XK_KP_Delete:
        input.key.key = Key::Delete;
        return input;
    case XK_Insert:
    case XK_KP_Insert:
        input.key.key = Key::Insert;
        return input;
    case XK_Return:
    case XK_KP_Enter:
        input.characters = std::wstring(1, kCharEnter);
        return input;
    case XK_Tab:
    case XK_ISO_Left_Tab:
        input.characters = std::wstring(1, kCharTab);
        return input;
    case XK_BackSpace:
        input.characters = std::wstring(1, kCharBackspace);
        return input;
    case XK_Escape:
        input.characters = std::wstring(1, kCharEscape);
        return input;
    default:
        break;
    }
    // With Control held, a keysym below 0x100 yields a control character or nothing: Ctrl+V gives
    // 'v' - 'a' + 1 = 22, and Ctrl with a non-letter returns with no characters, even when
    // composed text was looked up.
    if ((event.state & ControlMask) && keysym < 0x100) {
        // Capitals are folded first, so Ctrl+Shift+V also gives 22.
        const KeySym lower = (keysym >= 'A' && keysym <= 'Z') ? keysym + 32 : keysym;
        if (lower >= 'a' && lower <= 'z')
            input.characters = std::wstring(1, static_cast<wchar_t>(lower - 'a' + 1));
        return input;
    }
    // Input-method text wins; the keysym is used when there is no context or the context gave no
    // text.
    if (length > 0 && utf8) {
        input.characters = DecodeUtf8(std::string_view(buffer, static_cast<size_t>(length)));
    } else if (wchar_t c = KeySymToCharacter(keysym)) {
        input.characters = std::wstring(1, c);
    }
    return input;
}

} // namespace malvory
