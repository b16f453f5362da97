#pragma once

#include "platform/Window.h"
#include "ui/Control.h"
#include "ui/FlatButton.h"

#include <memory>
#include <string>

namespace malvory {

struct SkinColours;
class Font;

// The three fonts of the terminal and the learning window: F1, F2 and F3, at the display's scale.
struct WindowFonts {
    std::shared_ptr<Font> normal;
    std::shared_ptr<Font> heavy;
    std::shared_ptr<Font> prompt;
    static WindowFonts Create(int dpi);
};

// Moves a control that was made to its new place.
void MoveControl(Control& control, Rect rect);

// Logs a control the window system refused; the window works on without it.
void LogIfNotCreated(const Outcome& created, int id);

// What the terminal, learning and settings windows share: the application's background and border, moving
// by any bare part of the window or by a title strip, the remembered top-left corner, colours by control
// identifier, and the icon and voice hotkey set when the window is first shown.
class FramedWindow : public WindowEvents, public ControlHost {
public:
    // instance: the window's instance name ("terminal", "learn", "settings").
    FramedWindow(const SkinColours& skin, const char* instance);
    ~FramedWindow() override;
    FramedWindow(const FramedWindow&) = delete;
    FramedWindow& operator=(const FramedWindow&) = delete;

    // Creates the window hidden, with an empty rectangle, owned by `owner` when there is one, and takes the
    // scale of its display.
    [[nodiscard]] Outcome Create(const std::wstring& title, WindowStyle style, const FramedWindow* owner);
    // Remembers the place and moves and sizes the window there without activating it.
    void SetPlace(Point position, int width, int height);
    Point Position() const { return m_position; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool IsMinimised() const { return m_minimised; }
    // The dots per inch of the window's display: every size given in pixels is scaled by it.
    int Dpi() const { return m_dpi; }
    // Shows the window; the first time also gives it the icon and tries the voice hotkey.
    void Show();
    // Invalidates, erases and paints the whole window and its controls now.
    void RedrawNow();
    // Gives up the hotkey and hides the window; OnClosed then says what follows. Once only.
    void Close();
    Window* GetWindow() const { return m_window.get(); }
    // The identifier the voice hotkey is registered under; 0 before the window was first shown.
    unsigned HotKeyId() const { return m_hotKeyId; }
    bool WasShown() const { return m_shown; }

    void OnEraseBackground(Painter& painter) override;
    void OnMouseDown(const MouseEvent& event) override;
    void OnMoved(Point topLeft) override;
    void OnRestored() override;
    void OnCloseRequest() override;
    void OnHotKey(unsigned id) override;
    void OnDpiChanged(int dpi, Rect suggested) override;
    ControlColours ColoursFor(int id, ControlState state) override;

protected:
    // After Close: the terminal ends the program, an auxiliary window asks its owner to delete it.
    virtual void OnClosed() = 0;
    // The voice hotkey reached this window.
    virtual void OnVoiceHotKey() {}
    // The window has a new scale and size: its controls take their places and fonts anew.
    virtual void OnScaleChanged() {}
    // Minimises the window; positions reported until it is restored are not its own.
    void Minimise();
    // A title strip's drag moves the window with the pointer.
    FlatButton::DragHandler DragsWindow();
    // Callbacks that may arrive after the window is gone check this first.
    std::weak_ptr<bool> Alive() const { return m_alive; }
    const SkinColours& Skin() const { return m_skin; }

private:
    const SkinColours& m_skin;
    const char* m_instance;
    std::unique_ptr<Window> m_window;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    Point m_position;
    int m_width = 0;
    int m_height = 0;
    int m_dpi = 96;
    Point m_dragOffset;
    bool m_minimised = false;
    bool m_shown = false;
    unsigned m_hotKeyId = 0;
};

} // namespace malvory
