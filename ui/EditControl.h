#pragma once

#include "platform/NativeTextField.h"
#include "ui/Control.h"
#include "ui/EditBuffer.h"

namespace malvory {

// A one-line text field: caret, selection, clipboard and automatic horizontal scrolling. It holds at most
// kMaxPhraseLength code units; typing stops there and a longer paste or text is cut.
// Characters arrive through OnChar, which a subclass may intercept before the default handling.
// Where the window system has a text field of its own (NativeTextField.h) the control is that field, and the
// default handling is the field's; elsewhere the control draws and edits itself.
class EditControl : public Control, private TextFieldEvents {
public:
    [[nodiscard]] Outcome Create(Window& parent, ControlHost& host, int id, const std::wstring& text, Rect rect);

    // Replaces the text, cut to the maximum length; the caret goes to the start.
    void SetText(const std::wstring& text) override;
    // Puts the caret after the last character with nothing selected and scrolls it into view.
    void MoveCaretToEnd();

    void OnChar(wchar_t character) override;
    void OnKeyDown(const KeyEvent& key) override;
    void OnMouseDown(const MouseEvent& event) override;
    void OnMouseMove(const MouseEvent& event) override;
    void OnMouseUp(const MouseEvent& event) override;
    void OnFocusChanged(bool gained) override;
    void OnPaint(Painter& painter) override;

private:
    TextFieldColours FieldColours() override;
    NativeTextField* NativeField() const;
    void Changed();
    void SelectionChanged();
    size_t PositionAt(int x) const;
    // The last character boundary whose prefix is at most `x` wide; 0 when x is negative.
    size_t BoundaryAtOrBefore(int x) const;
    int TextWidth(std::wstring_view text) const;
    void ScrollCaretIntoView();

    EditBuffer m_buffer;
    int m_scroll = 0;
    bool m_selecting = false;
};

} // namespace malvory
