#include "ui/FlatButton.h"

#include "platform/Painter.h"
#include "ui/Drawing.h"

namespace malvory {

ControlState ChooseButtonState(bool checked, bool hover, bool pressed)
{
    if (!hover)
        return checked ? ControlState::CheckedNormal : ControlState::Normal;
    if (pressed)
        return checked ? ControlState::CheckedDown : ControlState::Down;
    return checked ? ControlState::CheckedHover : ControlState::Hover;
}

void FlatButton::Redraw()
{
    // A button follows the pointer at once, before the command that a release may start.
    if (Window* window = GetWindow()) {
        window->Invalidate();
        window->UpdateNow();
    }
}

void FlatButton::Toggle()
{
    m_checked = !m_checked;
    Redraw();
}

void FlatButton::DrawItem(Painter& painter, Rect rect)
{
    const ControlColours colours = Colours(ChooseButtonState(m_checked, m_hover, IsPressed()));
    const Colour fill = colours.fill.value_or(colours.text);
    painter.FillRect(rect, fill);
    if (GetFont())
        DrawText(painter, rect, Text(), *GetFont(), colours.text, kTextCentre | kTextVCentre | kTextSingleLine, fill);
    if (colours.border)
        DrawFrame(painter, rect, *colours.border);
}

void FlatButton::OnMouseMove(const MouseEvent& event)
{
    if (m_dragging) {
        GetWindow()->SetCursor(PointerShape::Move);
        m_dragHandler(DragStep::Move, event.screen);
    }
    if (!m_hover) {
        m_hover = true;
        Redraw();
    }
    ButtonControl::OnMouseMove(event);
}

void FlatButton::OnMouseLeave()
{
    m_hover = false;
    Redraw();
}

void FlatButton::OnMouseDown(const MouseEvent& event)
{
    if (event.button != MouseButton::Left)
        return;
    // The second press of a double click neither starts nor ends a drag.
    if (event.clickCount == 1) {
        m_dragging = static_cast<bool>(m_dragHandler);
        if (m_dragging)
            m_dragHandler(DragStep::Start, event.screen);
    }
    ButtonControl::OnMouseDown(event);
    if (m_hover)
        Redraw();
}

void FlatButton::OnMouseUp(const MouseEvent& event)
{
    if (event.button != MouseButton::Left)
        return;
    if (m_dragging)
        GetWindow()->SetCursor(PointerShape::Hand);
    m_dragging = false;
    // Last: the command may destroy the window that holds this button.
    ButtonControl::OnMouseUp(event);
}

void FlatButton::OnReleased(bool clicked)
{
    // A toggle changes with the click it sends, so the two never disagree.
    if (clicked)
        m_checked = m_kind == Kind::Toggle && !m_checked;
    if (clicked || m_hover)
        Redraw();
}

} // namespace malvory
