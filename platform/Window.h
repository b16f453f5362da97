#pragma once

#include "common/Result.h"
#include "platform/Geometry.h"
#include "platform/Keys.h"

#include <memory>
#include <string>

namespace malvory {

class NativeTextField;
class Painter;
class TextFieldEvents;
struct Image;

enum class WindowStyle {
    PopUp,     // top-level without caption or frame, still managed: task-bar entry, focus, minimise
    Captioned, // top-level with the window manager's caption and close box
    Child,     // a control inside its parent's client area
    TextField, // a control that is the window system's own text field (NativeTextField.h); Unsupported without one
};

enum class PointerShape { Arrow, Hand, Move, IBeam };
enum class MouseButton { Left, Middle, Right };

struct MouseEvent {
    MouseButton button = MouseButton::Left;
    Point position; // client coordinates of the window that receives it
    Point screen;
    int clickCount = 1; // 2 for the second press of a double click
};

// What a window tells its owner. Every handler runs on the user-interface thread.
class WindowEvents {
public:
    virtual ~WindowEvents() = default;
    // Fills the background; children with a hollow background get their parent's first.
    virtual void OnEraseBackground(Painter&) {}
    virtual void OnPaint(Painter&) {}
    virtual void OnMouseMove(const MouseEvent&) {}
    virtual void OnMouseLeave() {}
    virtual void OnMouseDown(const MouseEvent&) {}
    virtual void OnMouseUp(const MouseEvent&) {}
    virtual void OnKeyDown(const KeyEvent&) {}
    virtual void OnChar(wchar_t) {}
    virtual void OnFocusChanged(bool /*gained*/) {}
    // A top-level's left and top edges changed on the screen.
    virtual void OnMoved(Point) {}
    // A top-level is shown at its normal size again: after a restore or any ordinary placement.
    virtual void OnRestored() {}
    // The window manager's close box.
    virtual void OnCloseRequest() {}
    virtual void OnHotKey(unsigned) {}
    // A top-level went over to a display of another scale (`dpi`); the system suggests the screen rectangle.
    virtual void OnDpiChanged(int /*dpi*/, Rect /*suggested*/) {}
};

struct WindowOptions {
    WindowStyle style = WindowStyle::PopUp;
    std::wstring text;
    // Published with the text so tools can find the window: "terminal", "splash" or a control's identifier.
    std::string instance;
    // Screen coordinates for a top-level, the parent's client coordinates for a child.
    Rect rect;
    // The parent of a child; the owner of a top-level (kept above it, no task-bar entry of its own).
    class Window* parent = nullptr;
    // A child that does not take the mouse lets presses through to its parent.
    bool takesMouse = true;
    PointerShape cursor = PointerShape::Arrow;
    // Where a TextField asks for its colours; it must outlive the window.
    TextFieldEvents* fieldEvents = nullptr;
};

// A native window. Destroying the object destroys the window and its children's native windows.
class Window {
public:
    virtual ~Window() = default;

    // Fails when the window system refuses; the events object must outlive the window.
    static Result<std::unique_ptr<Window>> Create(const WindowOptions& options, WindowEvents& events);

    virtual void SetText(const std::wstring& text) = 0;
    virtual const std::wstring& Text() const = 0;
    // Moves and sizes without activating; a window without area stays hidden until it gets one.
    virtual void SetRect(Rect rect) = 0;
    virtual Rect GetRect() const = 0;
    virtual Point ScreenPosition() const = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Minimise() = 0;
    // Restores a minimised top-level and brings it to the front with the keyboard focus.
    virtual void Activate() = 0;
    virtual void Invalidate() = 0;
    // Paints this window and its children now if anything of them is invalid.
    virtual void UpdateNow() = 0;
    // Gives this control the keyboard focus of its top-level and activates the top-level.
    virtual void SetFocus() = 0;
    virtual bool HasFocus() const = 0;
    virtual void SetCursor(PointerShape cursor) = 0;
    // Lets the user move the top-level with the pointer until the button is released.
    virtual void BeginMoveDrag(Point screen) = 0;
    virtual void SetIcon(const Image& icon) = 0;
    // The window system's text field of a window made as a TextField; nullptr for every other window.
    virtual NativeTextField* TextField() { return nullptr; }
};

} // namespace malvory
