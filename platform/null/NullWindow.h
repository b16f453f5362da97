#pragma once

#include "platform/Window.h"
#include "platform/WindowTree.h"
#include "platform/null/NullPainter.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace malvory {

// A window that exists only in memory. It keeps what was done to it, paints into a recording painter when it
// is shown and updated, and takes input from the test as the window system would deliver it.
class NullWindow final : public Window, public WindowTree<NullWindow> {
public:
    NullWindow(const WindowOptions& options, WindowEvents& events);
    ~NullWindow() override;
    NullWindow(const NullWindow&) = delete;
    NullWindow& operator=(const NullWindow&) = delete;

    // Every live window, oldest first.
    static const std::vector<NullWindow*>& All();
    // The oldest live window published under the instance ("terminal", "learn", a control's identifier), among
    // the children of `parent` when one is given; nullptr when there is none.
    static NullWindow* Find(std::string_view instance, const NullWindow* parent = nullptr);
    // Paints every invalid window, as the loop does once per turn.
    static void PaintInvalidWindows();

    void SetText(const std::wstring& text) override;
    const std::wstring& Text() const override { return m_text; }
    void SetRect(Rect rect) override;
    Rect GetRect() const override { return m_rect; }
    Point ScreenPosition() const override;
    void Show() override;
    void Hide() override;
    void Minimise() override;
    void Activate() override;
    void Invalidate() override;
    void UpdateNow() override;
    void SetFocus() override;
    bool HasFocus() const override;
    void SetCursor(PointerShape cursor) override { m_cursor = cursor; }
    void BeginMoveDrag(Point screen) override;
    void SetIcon(const Image& icon) override;

    bool IsChildWindow() const { return m_style == WindowStyle::Child; }
    WindowEvents& Events() const { return m_events; }

    // What was done to it.
    WindowStyle Style() const { return m_style; }
    const std::string& Instance() const { return m_instance; }
    NullWindow* ParentWindow() const { return m_parent; }
    const std::vector<NullWindow*>& Children() const { return m_children; }
    bool IsShown() const { return m_shown; }
    bool IsIconic() const { return m_minimised; }
    bool IsInvalid() const { return m_invalid; }
    bool TakesMouse() const { return m_takesMouse; }
    PointerShape Cursor() const { return m_cursor; }
    bool HasIcon() const { return m_hasIcon; }
    int ActivationCount() const { return m_activations; }
    // Where the last move with the pointer began, in screen coordinates; nothing when none began.
    std::optional<Point> MoveDragStart() const { return m_moveDragStart; }
    int PaintCount() const { return m_paints; }
    // The calls of the latest paint: the ancestors' backgrounds first for a child, then its own.
    const std::vector<PaintCall>& LastPaint() const { return m_lastPaint; }
    // The text runs of the latest paint, in drawing order.
    std::vector<std::wstring> PaintedTexts() const;

    // Input. Positions are the window's client coordinates. A window that does not take the mouse passes
    // it to its parent. A press is always over its window: one where the pointer was not is entered first.
    void MoveMouse(Point position);
    void LeaveMouse();
    void PressMouse(Point position, MouseButton button = MouseButton::Left, int clickCount = 1);
    void ReleaseMouse(Point position, MouseButton button = MouseButton::Left);
    // Press and release at the centre of the window.
    void Click();
    // Keys and characters go to the focused control of the top-level, or to the top-level itself.
    void PressKey(Key key, unsigned modifiers = kNoModifier);
    void Type(std::wstring_view characters);
    // The window manager's close box, and its moving and restoring of a top-level.
    void RequestClose();
    void DeliverHotKey(unsigned id);
    void MoveByWindowManager(Point topLeft);
    void Restore();

private:
    bool IsShowable() const { return m_shown && !m_minimised && !m_rect.IsEmpty(); }
    MouseEvent MouseAt(Point position, MouseButton button, int clickCount) const;
    void Paint();

    WindowEvents& m_events;
    WindowStyle m_style;
    std::string m_instance;
    std::wstring m_text;
    Rect m_rect;
    bool m_takesMouse;
    PointerShape m_cursor;
    bool m_shown = false;
    bool m_minimised = false;
    bool m_invalid = true;
    bool m_pointerInside = false;
    bool m_hasIcon = false;
    int m_activations = 0;
    int m_paints = 0;
    std::optional<Point> m_moveDragStart;
    std::vector<PaintCall> m_lastPaint;
};

} // namespace malvory
