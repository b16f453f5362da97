#pragma once

#include "ui/Control.h"

#include <functional>

namespace malvory {

// A press only counts while the cursor is over the button; a checked button keeps its checked looks.
ControlState ChooseButtonState(bool checked, bool hover, bool pressed);

// Where a drag of a handle is: its first press, or a move of the pointer while the press lasts.
enum class DragStep { Start, Move };

// The owner-drawn button of every window: flat fill, one-pixel border, centred text, colours that follow the
// mouse and come from the host; optionally a toggle (the voice button) or a handle whose drags the owner
// turns into moves of its window (the title strips).
class FlatButton final : public ButtonControl {
public:
    // Receives the pointer's screen position; the owner moves whatever the handle belongs to.
    using DragHandler = std::function<void(DragStep step, Point screen)>;

    enum class Kind { Push, Toggle };
    explicit FlatButton(Kind kind = Kind::Push) : m_kind(kind) {}

    // Makes the button a drag handle.
    void SetDragHandler(DragHandler handler) { m_dragHandler = std::move(handler); }
    bool IsChecked() const { return m_checked; }
    // Flips a toggle as a click would, without sending the command, and repaints it now.
    void Toggle();
    bool IsHovered() const { return m_hover; }

    void OnMouseMove(const MouseEvent& event) override;
    void OnMouseLeave() override;
    void OnMouseDown(const MouseEvent& event) override;
    void OnMouseUp(const MouseEvent& event) override;

protected:
    void DrawItem(Painter& painter, Rect rect) override;
    void OnReleased(bool clicked) override;

private:
    void Redraw();

    Kind m_kind;
    DragHandler m_dragHandler;
    bool m_hover = false;
    bool m_checked = false;
    bool m_dragging = false;
};

} // namespace malvory
