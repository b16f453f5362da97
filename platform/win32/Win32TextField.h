#pragma once

#include "common/Colour.h"
#include "platform/NativeTextField.h"
#include "platform/win32/Win32Connection.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace malvory {

class Win32Window;

// The text field of a TextField window: the system's EDIT control, subclassed. Its characters and keys go to the
// window's events first, and to the EDIT only when passed on; it paints through a memory bitmap over the
// parents' backgrounds, so that it looks like the drawn controls around it and never flickers.
class Win32TextField final : public NativeTextField {
public:
    static constexpr const wchar_t* kClass = L"EDIT";
    // One line that scrolls sideways. Multi-line as the original prompt was: Tab passed on inserts a tab there.
    static constexpr DWORD kStyle = ES_MULTILINE | ES_AUTOHSCROLL;

    // Takes over the messages of the window's newly made EDIT.
    Win32TextField(Win32Window& window, HWND hwnd, TextFieldEvents& events);
    ~Win32TextField() override;
    Win32TextField(const Win32TextField&) = delete;
    Win32TextField& operator=(const Win32TextField&) = delete;

    void PassOn() override;
    void MoveCaretToEnd() override;
    void SetFont(const Font& font) override;

    // WM_CTLCOLOREDIT, which the parent receives: sets the device context's colours and returns the brush of the
    // rest of the field, hollow when the parent's background shows. The field owns the brush.
    HBRUSH PrepareColours(HDC context);
    // Copies the EDIT's text into the window's after a change the field made by itself (EN_CHANGE).
    void ReadText();
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    struct Delivery {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool passedOn;
    };

    template <typename Handler> void Deliver(UINT message, WPARAM wParam, LPARAM lParam, Handler handler);
    void DeleteWordBackward();
    void DropHalfPairAtLimit();
    void Paint(HWND hwnd);
    LRESULT CallEdit(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    HWND Handle() const;

    Win32Window& m_window;
    TextFieldEvents& m_events;
    std::optional<Delivery> m_delivery;
    HBRUSH m_fillBrush = nullptr;
    Colour m_fillColour;
};

// Where Ctrl+Backspace deletes back to from the caret: over the blanks before it, then over one run of letters and
// digits or of other signs. Never inside a surrogate pair.
size_t Win32PreviousWordStart(std::wstring_view text, size_t caret);

} // namespace malvory
