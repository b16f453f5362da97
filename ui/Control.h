#pragma once

#include "common/Colour.h"
#include "common/Result.h"
#include "platform/Window.h"

#include <memory>
#include <optional>
#include <string>

namespace malvory {

class Font;

// The looks of a control that follows the pointer (a flat button); every other control is always Normal.
enum class ControlState { Normal, Hover, Down, CheckedNormal, CheckedHover, CheckedDown };

// How a control draws itself, chosen by its owner per control identifier and state.
struct ControlColours {
    Colour text;
    std::optional<Colour> textBackground; // behind the characters' cells; none: transparent
    std::optional<Colour> fill;           // the whole control; none: the parent's background shows
    std::optional<Colour> border;         // a one-pixel frame; none: no frame
    friend bool operator==(const ControlColours&, const ControlColours&) = default;
};

// The window that owns controls: receives their commands and picks their colours.
class ControlHost {
public:
    virtual ~ControlHost() = default;
    virtual void OnCommand(int id) = 0;
    virtual ControlColours ColoursFor(int id, ControlState state) = 0;
};

// A child window with a numeric identifier, a text and a font. The object owns its native window.
class Control : public WindowEvents {
public:
    ~Control() override;

    int Id() const { return m_id; }
    Window* GetWindow() const { return m_window.get(); }
    virtual void SetText(const std::wstring& text);
    const std::wstring& Text() const;
    // A native text field draws with it too; the control keeps it alive.
    void SetFont(std::shared_ptr<Font> font);
    const Font* GetFont() const { return m_font.get(); }
    Rect ClientRect() const;

protected:
    // With field events, the window system's own text field where the backend has one, else an ordinary control.
    [[nodiscard]] Outcome CreateControl(Window& parent, ControlHost& host, int id, const std::wstring& text, Rect rect,
                                        bool takesMouse, bool visible, PointerShape cursor = PointerShape::Arrow,
                                        TextFieldEvents* fieldEvents = nullptr);
    ControlHost& Host() const { return *m_host; }
    ControlColours Colours(ControlState state = ControlState::Normal) const { return m_host->ColoursFor(m_id, state); }

private:
    // Before the window, so that it goes after it: a native text field draws with it to the end.
    std::shared_ptr<Font> m_font;
    std::unique_ptr<Window> m_window;
    ControlHost* m_host = nullptr;
    int m_id = 0;
};

// A push button whose owner draws it. A press and a release over the button send the command; it tracks the
// press for the buttons built on it.
class ButtonControl : public Control {
public:
    [[nodiscard]] Outcome Create(Window& parent, ControlHost& host, int id, const std::wstring& text, Rect rect,
                                 bool visible = true);
    void SetEnabled(bool enabled) { m_enabled = enabled; }

    void OnPaint(Painter& painter) override;
    void OnMouseDown(const MouseEvent& event) override;
    void OnMouseUp(const MouseEvent& event) override;

protected:
    virtual void DrawItem(Painter& painter, Rect rect) = 0;
    // The left button went down over this button and is not yet released; it may have left since.
    bool IsPressed() const { return m_pressed; }
    // After a left release, before the command is sent; clicked: the command follows.
    virtual void OnReleased(bool /*clicked*/) {}

private:
    bool m_enabled = true;
    bool m_pressed = false;
};

// Text without a frame; presses go through to the parent.
class StaticControl : public Control {
public:
    [[nodiscard]] Outcome Create(Window& parent, ControlHost& host, int id, const std::wstring& text, Rect rect,
                                 unsigned textFormat);
    void OnPaint(Painter& painter) override;

private:
    unsigned m_format = 0;
};

} // namespace malvory
