#pragma once

#include "platform/Window.h"
#include "platform/WindowTree.h"
#include "platform/win32/Win32Connection.h"

#include <functional>
#include <memory>
#include <vector>

namespace malvory {

class Win32Painter;
class Win32TextField;

class Win32Window final : public Window, public WindowTree<Win32Window> {
public:
    Win32Window(const WindowOptions& options, WindowEvents& events);
    ~Win32Window() override;
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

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
    NativeTextField* TextField() override;

    HWND Handle() const { return m_hwnd; }
    WindowEvents& Events() const { return m_events; }
    bool IsChildWindow() const { return m_style == WindowStyle::Child || m_style == WindowStyle::TextField; }
    bool IsTopLevel() const { return !IsChildWindow(); }
    // Called by the window procedure from the first message of the native window on.
    void Attach(HWND hwnd) { m_hwnd = hwnd; }
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    // The text field handles its native window's messages and reaches into the window's state.
    friend class Win32TextField;

    bool IsShowable() const { return m_shown && !m_rect.IsEmpty(); }
    void UpdateVisibility();
    // The native window's outer rectangle for a client rectangle: captioned windows have a frame around it.
    RECT OuterRect(Rect client) const;
    void Paint();
    // Answers WM_PAINT through a memory bitmap copied to the screen once: the ancestors' backgrounds, then
    // what `drawOwn` draws.
    void PaintBuffered(HWND hwnd, const std::function<void(Win32Painter&)>& drawOwn);
    // The system moved the keyboard focus to this control (a press on a native text field); its top-level learns it.
    void NoteSystemFocus();
    Win32Window* ChildOf(HWND hwnd) const;
    void HandleMouse(UINT message, WPARAM wParam, LPARAM lParam);
    void HandlePlacement(const WINDOWPOS& position);

    WindowEvents& m_events;
    WindowStyle m_style;
    std::string m_instance;
    HWND m_hwnd = nullptr;
    std::wstring m_text;
    Rect m_rect;
    bool m_takesMouse;
    PointerShape m_cursor;
    bool m_shown = false;
    bool m_minimised = false;
    // Whether the system was asked to report the pointer leaving.
    bool m_trackingLeave = false;
    HICON m_icon = nullptr;
    TextFieldEvents* m_fieldEvents;
    // The system's text field behind a TextField window; destroyed after its native window.
    std::unique_ptr<Win32TextField> m_field;
};

} // namespace malvory
