/*
 * Paints a flat button in the colours of its current look and tracks the mouse to change that
 * look, to flip a toggle on each click, and to drag its frame window when it is a handle. Moves
 * set hover and, during a drag, move the frame. A press records the cursor's offset from the
 * frame's corner. A release ends the drag before the base class sends the click, which then
 * reaches OnReleased.
 */
#include "app/FlatButton.h"

#include "app/Appearance.h"
#include "app/MalvoryView.h"
#include "platform/Painter.h"

namespace malvory {

void CFlatButton::Redraw()
{
    if (Window* window = GetWindow()) {
        window->Invalidate();
        window->UpdateNow();
    }
}

void CFlatButton::DrawItem(Painter& painter, Rect rect)
{
    const ButtonColours colours = ColoursOf(ChooseButtonState(m_bChecked, m_bHover, IsPressed()), m_settings);
    // Fill first, then the text on the same background, then the border last so that it stays on
    // top.
    painter.FillRect(rect, colours.fill);
    if (GetFont())
        painter.DrawText(rect, Text(), *GetFont(), colours.text, kTextCentre | kTextVCentre | kTextSingleLine,
                         colours.fill);
    painter.DrawFrame(rect, colours.border);
}

void CFlatButton::OnMouseMove(const MouseEvent& event)
{
    if (m_bDragging && m_pFrame) {
        GetWindow()->SetCursor(PointerShape::Move);
        m_ptCursor = event.screen;
        // Example: a press at screen (500, 300) on a frame at (400, 250) stores offset (100, 50);
        // a move to (520, 310) puts the frame at (420, 260).
        m_pFrame->m_nPosX = m_ptCursor.x - m_ptDragOffset.x;
        m_pFrame->m_nPosY = m_ptCursor.y - m_ptDragOffset.y;
        m_pFrame->Place();
        m_pFrame->RedrawNow();
    }
    // Hover is set on the first move only, so the button repaints once on entry rather than on
    // every move.
    if (!m_bHover) {
        m_bHover = true;
        Redraw();
    }
    ButtonControl::OnMouseMove(event);
}

void CFlatButton::OnMouseLeave()
{
    m_bHover = false;
    Redraw();
}

void CFlatButton::OnMouseDown(const MouseEvent& event)
{
    if (event.button != MouseButton::Left)
        return;
    // Only the first press of a click starts a drag; later presses of a double click leave the
    // drag flag unchanged.
    if (event.clickCount == 1) {
        m_bDragging = m_bDragHandle && m_pFrame;
        if (m_bDragging) {
            m_ptCursor = event.screen;
            m_ptDragOffset = {m_ptCursor.x - m_pFrame->m_nPosX, m_ptCursor.y - m_pFrame->m_nPosY};
        }
    }
    ButtonControl::OnMouseDown(event);
    if (m_bHover)
        Redraw();
}

void CFlatButton::OnMouseUp(const MouseEvent& event)
{
    if (event.button != MouseButton::Left)
        return;
    if (m_bDragging)
        GetWindow()->SetCursor(PointerShape::Hand);
    m_bDragging = false;
    // Last: the command may destroy the window that holds this button.
    ButtonControl::OnMouseUp(event);
}

// For a button that is not a toggle, a click sets m_bChecked to false, so only toggles ever show
// the checked looks; a release without a click repaints only while the cursor is over the button.
void CFlatButton::OnReleased(bool clicked)
{
    // A toggle changes with the click it sends, so the two never disagree.
    if (clicked)
        m_bChecked = m_bToggle && !m_bChecked;
    if (clicked || m_bHover)
        Redraw();
}

} // namespace malvory
