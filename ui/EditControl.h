#pragma once

#include "ui/Control.h"
#include "ui/EditBuffer.h"

namespace malvory {

// A one-line text field: caret, selection, clipboard and automatic horizontal scrolling.
// Characters arrive through OnChar, which a subclass may intercept before the default handling.
class EditControl : public Control {
public:
    [[nodiscard]] Outcome Create(Window& parent, ControlHost& host, int id, const std::wstring& text, Rect rect);

    // Replaces the text; the caret goes to the start.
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
    void Changed();
    void SelectionChanged();
    size_t PositionAt(int x) const;
    int TextWidth(std::wstring_view text) const;
    void ScrollCaretIntoView();

    EditBuffer m_buffer;
    int m_scroll = 0;
    bool m_selecting = false;
};

} // namespace malvory
