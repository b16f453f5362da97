#pragma once

#include "ui/Control.h"

namespace malvory {

struct SettingsStore;
class CMalvoryView;

// The owner-drawn button of every window: flat fill, one-pixel border, centred text, colours that follow the
// mouse; optionally a toggle (the voice button) or a handle that drags its frame window (the title strips).
class CFlatButton final : public ButtonControl {
public:
    explicit CFlatButton(const SettingsStore& settings) : m_settings(settings) {}

    // The window a drag handle moves.
    void SetFrame(CMalvoryView* frame) { m_pFrame = frame; }
    // Repaints now with the current state.
    void Redraw();

    bool m_bHover = false;
    bool m_bToggle = false;
    bool m_bChecked = false;
    bool m_bDragHandle = false;
    bool m_bDragging = false;
    Point m_ptCursor;
    Point m_ptDragOffset;

    void OnMouseMove(const MouseEvent& event) override;
    void OnMouseLeave() override;
    void OnMouseDown(const MouseEvent& event) override;
    void OnMouseUp(const MouseEvent& event) override;

protected:
    void DrawItem(Painter& painter, Rect rect) override;
    void OnReleased(bool clicked) override;

private:
    const SettingsStore& m_settings;
    CMalvoryView* m_pFrame = nullptr;
};

} // namespace malvory
