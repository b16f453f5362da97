#pragma once

#include "platform/Window.h"
#include "platform/WindowTree.h"
#include "platform/x11/X11Connection.h"

#include <vector>

namespace malvory {

class X11Window final : public Window, public WindowTree<X11Window> {
public:
    X11Window(const WindowOptions& options, WindowEvents& events);
    ~X11Window() override;
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    [[nodiscard]] bool Build();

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
    void SetCursor(PointerShape cursor) override;
    void BeginMoveDrag(Point screen) override;
    void SetIcon(const Image& icon) override;

    ::Window Xid() const { return m_xid; }
    WindowEvents& Events() const { return m_events; }
    bool IsDirty() const { return m_dirty; }
    bool IsChildWindow() const { return m_style == WindowStyle::Child; }
    bool IsTopLevel() const { return !IsChildWindow(); }
    void HandleEvent(XEvent& event);
    // The input method came (back) or went: its contexts went with it.
    void CreateInputContext();
    void ForgetInputContext() { m_inputContext = nullptr; }
    // Paints into the back buffer and copies it to the screen; children with a hollow background get their
    // ancestors' backgrounds first.
    void Paint();

private:
    bool IsShowable() const { return m_shown && !m_rect.IsEmpty(); }
    void UpdateMapping();
    void PublishSizeHints();
    void FocusTopLevel();
    void HandleKeyPress(XKeyEvent& event);
    void HandleButton(XButtonEvent& event, bool press);
    void HandleMotion(XMotionEvent& event);
    void HandleCrossing(XCrossingEvent& event);
    void HandleConfigure(XConfigureEvent& event);
    void MovedTo(Point position);
    void SendToWindowManager(Atom type, long a, long b, long c, long d, long e);

    WindowEvents& m_events;
    WindowStyle m_style;
    std::string m_instance;
    ::Window m_xid = 0;
    XIC m_inputContext = nullptr;
    long m_eventMask = 0;
    std::wstring m_text;
    Rect m_rect;
    bool m_takesMouse;
    PointerShape m_cursor;
    bool m_shown = false;
    bool m_mapped = false;
    bool m_minimised = false;
    bool m_dirty = true;
    // Reparented into a window manager's frame.
    bool m_framed = false;
    // Whether a top-level asked for the X focus before it was mapped.
    bool m_focusOnMap = false;
    // Moving ourselves with the pointer where no window manager does it.
    bool m_selfDrag = false;
    Point m_dragOffset;
    // Whether this window was last told that the pointer is over it.
    bool m_pointerInside = false;
    // Double clicks.
    Time m_lastPressTime = 0;
    unsigned m_lastPressButton = 0;
};

} // namespace malvory
