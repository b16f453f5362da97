#include "ui/EditControl.h"

#include "common/TextCodec.h"

#include "platform/Clipboard.h"
#include "platform/Font.h"
#include "platform/Painter.h"

#include <algorithm>

namespace malvory {

Outcome EditControl::Create(Window& parent, ControlHost& host, int id, const std::wstring& text, Rect rect)
{
    TextFieldEvents& fieldEvents = *this;
    auto created = CreateControl(parent, host, id, text, rect, true, true, PointerShape::IBeam, &fieldEvents);
    if (created)
        m_buffer.SetText(text);
    return created;
}

NativeTextField* EditControl::NativeField() const
{
    Window* window = GetWindow();
    return window ? window->TextField() : nullptr;
}

TextFieldColours EditControl::FieldColours()
{
    const ControlColours colours = Colours();
    return {colours.text, colours.textBackground, colours.fill};
}

void EditControl::SetText(const std::wstring& text)
{
    if (NativeField()) {
        Control::SetText(text);
        return;
    }
    m_buffer.SetText(text);
    m_scroll = 0;
    Changed();
}

void EditControl::MoveCaretToEnd()
{
    if (NativeTextField* field = NativeField()) {
        field->MoveCaretToEnd();
        return;
    }
    m_buffer.MoveTo(m_buffer.Text().size(), EditBuffer::Extend::No);
    Changed();
}

int EditControl::TextWidth(std::wstring_view text) const
{
    return GetFont() ? MeasureText(text, *GetFont()) : 0;
}

void EditControl::Changed()
{
    if (Window* window = GetWindow()) {
        if (window->Text() != m_buffer.Text())
            window->SetText(m_buffer.Text());
        ScrollCaretIntoView();
        window->Invalidate();
    }
}

void EditControl::SelectionChanged()
{
    if (m_buffer.HasSelection() && GetWindow())
        SetSelectionText(*GetWindow(), Selection::Primary, m_buffer.SelectedText());
}

void EditControl::ScrollCaretIntoView()
{
    const int width = ClientRect().Width();
    const int caretX = TextWidth(std::wstring_view(m_buffer.Text()).substr(0, m_buffer.Caret()));
    if (caretX - m_scroll > width - 2)
        m_scroll = caretX - width + 2 + width / 4;
    if (caretX < m_scroll)
        m_scroll = std::max(0, caretX - width / 4);
    const int full = TextWidth(m_buffer.Text());
    if (full - m_scroll < width - 2)
        m_scroll = std::max(0, std::min(m_scroll, full - width + 2));
}

size_t EditControl::PositionAt(int x) const
{
    const std::wstring& text = m_buffer.Text();
    const int target = x + m_scroll;
    int previous = 0;
    for (size_t start = 0; start < text.size();) {
        const size_t end = NextCharacter(std::wstring_view(text), start);
        const int width = TextWidth(std::wstring_view(text).substr(0, end));
        if (target < (previous + width) / 2 + (width > previous ? 1 : 0))
            return start;
        previous = width;
        start = end;
    }
    return text.size();
}

void EditControl::OnChar(wchar_t character)
{
    Window* window = GetWindow();
    if (!window)
        return;
    if (NativeTextField* field = NativeField()) {
        // The system's field acts on characters its own way (Ctrl+Backspace deletes a word, Ctrl+Z undoes), but
        // a one-line field takes no line break.
        if (character != kCharEnter)
            field->PassOn();
        return;
    }
    switch (character) {
    case kCharBackspace:
        m_buffer.Backspace();
        break;
    case kCharCopy:
    case kCharCut:
        if (m_buffer.HasSelection()) {
            SetSelectionText(*window, Selection::Clipboard, m_buffer.SelectedText());
            if (character == kCharCut)
                m_buffer.Backspace();
        }
        break;
    case kCharPaste:
        if (auto pasted = ReadSelectionText(*window, Selection::Clipboard))
            m_buffer.Insert(*pasted);
        break;
    case kCharSelectAll:
        m_buffer.SelectAll();
        SelectionChanged();
        break;
    case kCharTab:
        m_buffer.Insert(std::wstring(1, kCharTab));
        break;
    default:
        // Other control characters (Enter, Escape, Ctrl+letters) have no meaning in a one-line field.
        if (character >= 0x20 && character != 0x7F)
            m_buffer.Insert(std::wstring(1, character));
        break;
    }
    Changed();
}

void EditControl::OnKeyDown(const KeyEvent& key)
{
    if (NativeTextField* field = NativeField()) {
        field->PassOn();
        return;
    }
    const auto extend = key.Has(kShift) ? EditBuffer::Extend::Yes : EditBuffer::Extend::No;
    switch (key.key) {
    case Key::Left:
        m_buffer.MoveLeft(extend);
        break;
    case Key::Right:
        m_buffer.MoveRight(extend);
        break;
    case Key::Home:
    case Key::Up:
        m_buffer.MoveTo(0, extend);
        break;
    case Key::End:
    case Key::Down:
        m_buffer.MoveTo(m_buffer.Text().size(), extend);
        break;
    case Key::Delete:
        if (key.Has(kShift))
            OnChar(kCharCut);
        else
            m_buffer.DeleteForward();
        break;
    case Key::Insert:
        if (key.Has(kShift))
            OnChar(kCharPaste);
        else if (key.Has(kControl))
            OnChar(kCharCopy);
        return;
    default:
        return;
    }
    if (extend == EditBuffer::Extend::Yes)
        SelectionChanged();
    Changed();
}

void EditControl::OnMouseDown(const MouseEvent& event)
{
    Window* window = GetWindow();
    if (!window)
        return;
    window->SetFocus();
    const size_t position = PositionAt(event.position.x);
    if (event.button == MouseButton::Middle) {
        // The X way of pasting: the primary selection goes where the button was pressed, without a character.
        if (auto pasted = ReadSelectionText(*window, Selection::Primary)) {
            m_buffer.MoveTo(position, EditBuffer::Extend::No);
            m_buffer.Insert(*pasted);
        }
    } else if (event.button == MouseButton::Left) {
        if (event.clickCount >= 2) {
            m_buffer.SelectAll();
            SelectionChanged();
        } else {
            m_buffer.MoveTo(position, EditBuffer::Extend::No);
            m_selecting = true;
        }
    }
    Changed();
}

void EditControl::OnMouseMove(const MouseEvent& event)
{
    if (!m_selecting)
        return;
    m_buffer.MoveTo(PositionAt(event.position.x), EditBuffer::Extend::Yes);
    Changed();
}

void EditControl::OnMouseUp(const MouseEvent&)
{
    if (m_selecting)
        SelectionChanged();
    m_selecting = false;
}

void EditControl::OnFocusChanged(bool)
{
    if (Window* window = GetWindow()) {
        window->Invalidate();
        window->UpdateNow();
    }
}

void EditControl::OnPaint(Painter& painter)
{
    const Font* font = GetFont();
    Window* window = GetWindow();
    if (!font || !window)
        return;
    const ControlColours colours = Colours();
    const Rect client = ClientRect();
    const std::wstring& text = m_buffer.Text();
    const int height = font->Height();
    painter.SetClip(client);
    const int textWidth = TextWidth(text);
    if (colours.textBackground && textWidth > 0)
        painter.FillRect(Rect::FromSize(-m_scroll, 0, textWidth, height), *colours.textBackground);
    painter.DrawTextRun({-m_scroll, 0}, text, *font, colours.text);
    if (m_buffer.HasSelection()) {
        auto [start, end] = m_buffer.Selection();
        const int x0 = TextWidth(std::wstring_view(text).substr(0, start)) - m_scroll;
        const int x1 = TextWidth(std::wstring_view(text).substr(0, end)) - m_scroll;
        const Colour back = colours.textBackground.value_or(Colour{255, 255, 255});
        painter.FillRect({x0, 0, x1, height}, colours.text);
        painter.DrawTextRun({x0, 0}, std::wstring_view(text).substr(start, end - start), *font, back);
    }
    if (window->HasFocus()) {
        const int caretX = TextWidth(std::wstring_view(text).substr(0, m_buffer.Caret())) - m_scroll;
        painter.FillRect({caretX, 0, caretX + 1, height}, colours.text);
    }
    painter.ClearClip();
}

} // namespace malvory
