#pragma once

#include "common/Colour.h"

#include <optional>

namespace malvory {

class Font;

// How a native text field draws: its characters, the cells behind them, and the rest of the field.
struct TextFieldColours {
    Colour text;
    std::optional<Colour> textBackground; // none: transparent
    std::optional<Colour> fill;           // none: the parent's background shows
};

// What a native text field asks of its owner besides the window events.
class TextFieldEvents {
public:
    virtual ~TextFieldEvents() = default;
    // Asked whenever the field paints: the colours may change while it lives.
    virtual TextFieldColours FieldColours() = 0;
};

// The window system's own one-line text field, behind a window made with WindowStyle::TextField where the backend
// has one: it edits, scrolls, selects, copies, pastes and takes the input method the system's way, and screen
// readers know it. Characters and keys reach the owner's OnChar and OnKeyDown first, translated as for any window;
// the field acts on one only when the owner passes it on. Mouse input stays with the field, and it paints itself
// over its parent's background: the owner's mouse handlers and OnPaint are not called. Window::Text follows
// every change of the text, and Window::SetText puts the caret at the start.
class NativeTextField {
public:
    virtual ~NativeTextField() = default;

    // Hands the character or key being delivered to OnChar or OnKeyDown now to the field's own handling, as the
    // system's user gave it; outside such a delivery it does nothing.
    virtual void PassOn() = 0;
    // Puts the caret after the last character with nothing selected and scrolls it into view.
    virtual void MoveCaretToEnd() = 0;
    // The caller keeps the font alive while the field uses it.
    virtual void SetFont(const Font& font) = 0;
};

} // namespace malvory
