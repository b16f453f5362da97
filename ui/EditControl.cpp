/*
 * Runs a one-line edit field in one of two modes. Where the window has a native text field,
 * characters, keys, text and caret moves are handed to it. Otherwise every event edits m_buffer
 * and then calls Changed, which copies the buffer into the window text, scrolls the caret into
 * view and repaints. m_scroll is the pixel offset of the text's start to the left of the client
 * edge: PositionAt and BoundaryAtOrBefore turn pointer x into character boundaries, and OnPaint
 * draws only the slice between them. Selections made by mouse or Shift are published as the
 * primary selection.
 */
#include "ui/EditControl.h"

#include "common/Text.h"
#include "common/TextCodec.h"

#include "platform/Clipboard.h"
#include "platform/Font.h"
#include "platform/Painter.h"

#include <algorithm>

namespace malvory {

Outcome EditControl::Create(Window& parent, ControlHost& host, int id, const std::wstring& text, Rect rect)
{
    TextFieldEvents& fieldEvents = *this;
    // Cut before creation, so a native field and the buffer start from the same text.
    const std::wstring kept(CutToLength(text, kMaxPhraseLength));
    auto created = CreateControl(parent, host, id, kept, rect, true, true, PointerShape::IBeam, &fieldEvents);
    // The buffer is filled only once the window exists.
    if (created)
        m_buffer.SetText(kept);
    return created;
}

NativeTextField* EditControl::NativeField() const
{
    Window* window = GetWindow();
    // Null both before creation and where the backend has no native field; every handler tests
    // this to pick its mode.
    return window ? window->TextField() : nullptr;
}

TextFieldColours EditControl::FieldColours()
{
    const ControlColours colours = Colours();
    // The native field is given the Normal-state colours.
    return {colours.text, colours.textBackground, colours.fill};
}

void EditControl::SetText(const std::wstring& text)
{
    if (NativeField()) {
        // The native field keeps its own text, so the buffer is left untouched and no scrolling is
        // done here.
        Control::SetText(std::wstring(CutToLength(text, kMaxPhraseLength)));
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
    // Without a font every width is 0, so scrolling stays at 0 and every x maps to position 0.
    return GetFont() ? MeasureText(text, *GetFont()) : 0;
}

void EditControl::Changed()
{
    if (Window* window = GetWindow()) {
        // The window text is written only when it differs.
        if (window->Text() != m_buffer.Text())
            window->SetText(m_buffer.Text());
        ScrollCaretIntoView();
        window->Invalidate();
    }
}

void EditControl::SelectionChanged()
{
    // An empty selection is not published, so clicking elsewhere leaves the last primary selection
    // in place.
    if (m_buffer.HasSelection() && GetWindow())
        SetSelectionText(*GetWindow(), Selection::Primary, m_buffer.SelectedText());
}

void EditControl::ScrollCaretIntoView()
{
    const int width = ClientRect().Width();
    const int caretX = TextWidth(std::wstring_view(m_buffer.Text()).substr(0, m_buffer.Caret()));
    // Two pixels are kept for the caret, and a jump of a quarter width avoids scrolling at every
    // keystroke. With width 100 and the caret at 150, scroll becomes 77. If the whole text is 160
    // wide, the check below pulls it back to 62, so the text's end meets the right edge and the
    // caret sits at 88.
    if (caretX - m_scroll > width - 2)
        m_scroll = caretX - width + 2 + width / 4;
    if (caretX < m_scroll)
        m_scroll = std::max(0, caretX - width / 4);
    const int full = TextWidth(m_buffer.Text());
    if (full - m_scroll < width - 2)
        m_scroll = std::max(0, std::min(m_scroll, full - width + 2));
}

size_t EditControl::BoundaryAtOrBefore(int x) const
{
    // Prefix widths grow with the prefix, so a search measures a few prefixes instead of every one.
    const std::wstring_view text(m_buffer.Text());
    size_t low = 0;
    size_t high = text.size();
    if (x < 0)
        return 0;
    // A binary search in which low is always a boundary whose prefix fits within x; it holds at
    // the start because the empty prefix is 0 wide and x is not negative.
    while (low < high) {
        // The midpoint is rounded up and snapped to a character start. If it snaps back onto low,
        // the next character is tried instead, so each pass shrinks the range.
        size_t middle = CharacterStart(text, low + (high - low + 1) / 2);
        if (middle <= low)
            middle = NextCharacter(text, low);
        if (TextWidth(text.substr(0, middle)) <= x)
            low = middle;
        else
            high = PreviousCharacter(text, middle);
    }
    return low;
}

size_t EditControl::PositionAt(int x) const
{
    // The boundary nearest to the point: past the middle of a character the caret goes after it.
    const std::wstring_view text(m_buffer.Text());
    // Pointer x is in client coordinates; adding the scroll makes it a width from the text's
    // start.
    const int target = x + m_scroll;
    const size_t start = BoundaryAtOrBefore(target);
    if (start >= text.size())
        return text.size();
    const size_t end = NextCharacter(text, start);
    const int before = TextWidth(text.substr(0, start));
    const int after = TextWidth(text.substr(0, end));
    // With before 10 and after 17 the threshold is 14, so x 13 stays before the character and x 14
    // goes after it. For a zero-width character the threshold is before itself, so the result is
    // end.
    return target < (before + after) / 2 + (after > before ? 1 : 0) ? start : end;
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
    // Runs even for dropped characters; it then only repaints.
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
    // A one-line field has no other line, so Up and Down act as Home and End.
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
        // These return at once because OnChar has already called Changed.
        return;
    default:
        // Unhandled keys cause no repaint.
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
    // Computed before any change, so it refers to the text as drawn under the pointer.
    const size_t position = PositionAt(event.position.x);
    if (event.button == MouseButton::Middle) {
        // The X way of pasting: the primary selection goes where the button was pressed, without a character.
        if (auto pasted = ReadSelectionText(*window, Selection::Primary)) {
            // Moving without extending collapses any selection, so the paste is inserted rather
            // than replacing the selection.
            m_buffer.MoveTo(position, EditBuffer::Extend::No);
            m_buffer.Insert(*pasted);
        }
    } else if (event.button == MouseButton::Left) {
        if (event.clickCount >= 2) {
            m_buffer.SelectAll();
            SelectionChanged();
        } else {
            m_buffer.MoveTo(position, EditBuffer::Extend::No);
            // Drag selection extends from the anchor set here.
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
    // Cleared for any button, so a release of another button also ends a drag selection.
    m_selecting = false;
}

void EditControl::OnFocusChanged(bool)
{
    if (Window* window = GetWindow()) {
        window->Invalidate();
        // Painted at once because the caret is drawn only while the window has focus.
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
    const std::wstring_view text(m_buffer.Text());
    const int height = font->Height();
    // Only the characters that can be seen are measured and drawn: a request to the window system for a long
    // text would be too big for it.
    const size_t first = BoundaryAtOrBefore(m_scroll);
    const size_t last = NextCharacter(text, BoundaryAtOrBefore(m_scroll + client.Width()));
    // Converts a buffer position to client x.
    const auto xOf = [&](size_t position) { return TextWidth(text.substr(0, position)) - m_scroll; };
    const int firstX = xOf(first);
    const std::wstring_view visible = text.substr(first, last - first);
    const ClipScope clip(painter, client);
    if (colours.textBackground && !visible.empty())
        painter.FillRect({firstX, 0, xOf(last), height}, *colours.textBackground);
    painter.DrawTextRun({firstX, 0}, visible, *font, colours.text);
    if (m_buffer.HasSelection()) {
        auto [start, end] = m_buffer.Selection();
        // Clamped to the drawn slice, so the inverted run never measures or draws text outside it.
        start = std::clamp(start, first, last);
        end = std::clamp(end, first, last);
        if (start < end) {
            const int x0 = xOf(start);
            const Colour back = colours.textBackground.value_or(Colour{255, 255, 255});
            // The selection is drawn inverted: a fill in the text colour, then the selected
            // characters in the background colour, white when there is none.
            painter.FillRect({x0, 0, xOf(end), height}, colours.text);
            painter.DrawTextRun({x0, 0}, text.substr(start, end - start), *font, back);
        }
    }
    if (window->HasFocus()) {
        const int caretX = xOf(m_buffer.Caret());
        painter.FillRect({caretX, 0, caretX + 1, height}, colours.text);
    }
}

} // namespace malvory
