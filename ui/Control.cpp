/*
 * Controls built on a child Window. CreateControl keeps the host and id and creates the window. It
 * asks for a native text field when text field events are given, falls back to a plain child when
 * the backend has none, and shows the window if asked. The other methods return empty results
 * until that window exists. ButtonControl reports a click to its host only on a left release;
 * StaticControl paints an optional fill and its text in the stored format.
 */
#include "ui/Control.h"

#include "platform/Font.h"
#include "platform/NativeTextField.h"
#include "platform/Painter.h"
#include "ui/Drawing.h"

namespace malvory {

namespace {
// Text() returns a reference, so a control without a window needs a string that lives for the
// whole program.
const std::wstring kNoText;
}

Control::~Control() = default;

Outcome Control::CreateControl(Window& parent, ControlHost& host, int id, const std::wstring& text, Rect rect,
                               bool takesMouse, bool visible, PointerShape cursor, TextFieldEvents* fieldEvents)
{
    m_host = &host;
    m_id = id;
    WindowOptions options;
    options.style = WindowStyle::Child;
    options.text = text;
    // The window's instance name is the id in decimal text, for example id 7 gives "7".
    options.instance = std::to_string(id);
    options.rect = rect;
    options.parent = &parent;
    options.takesMouse = takesMouse;
    options.cursor = cursor;
    if (fieldEvents) {
        options.style = WindowStyle::TextField;
        options.fieldEvents = fieldEvents;
    }
    auto window = Window::Create(options, *this);
    if (!window && fieldEvents) {
        // Most backends have no text field of their own; the control then draws one.
        options.style = WindowStyle::Child;
        options.fieldEvents = nullptr;
        window = Window::Create(options, *this);
    }
    if (!window)
        return window.error();
    m_window = std::move(*window);
    if (visible)
        m_window->Show();
    return Outcome::Ok();
}

void Control::SetText(const std::wstring& text)
{
    if (!m_window)
        return;
    m_window->SetText(text);
    m_window->Invalidate();
}

const std::wstring& Control::Text() const
{
    return m_window ? m_window->Text() : kNoText;
}

void Control::SetFont(std::shared_ptr<Font> font)
{
    // The font is kept even without a window. A native text field gets it only here, and only when
    // both the field and a font are present.
    m_font = std::move(font);
    if (!m_window)
        return;
    if (NativeTextField* field = m_window->TextField(); field && m_font)
        field->SetFont(*m_font);
    m_window->Invalidate();
}

Rect Control::ClientRect() const
{
    if (!m_window)
        return {};
    // Only the size of the window's rectangle carries over: a window 100 wide and 30 high gives a
    // rectangle at the origin, 100 wide and 30 high.
    Rect r = m_window->GetRect();
    return {0, 0, r.Width(), r.Height()};
}

Outcome ButtonControl::Create(Window& parent, ControlHost& host, int id, const std::wstring& text, Rect rect,
                              bool visible)
{
    // Buttons take the mouse and show the hand pointer.
    return CreateControl(parent, host, id, text, rect, true, visible, PointerShape::Hand);
}

void ButtonControl::OnPaint(Painter& painter)
{
    DrawItem(painter, ClientRect());
}

void ButtonControl::OnMouseDown(const MouseEvent& event)
{
    // A disabled button still shows the press; the release sends nothing.
    if (event.button == MouseButton::Left)
        m_pressed = true;
}

void ButtonControl::OnMouseUp(const MouseEvent& event)
{
    if (event.button != MouseButton::Left)
        return;
    // A click needs a left press that began on this button, the button enabled, and the release
    // inside it; the pressed state is cleared before OnReleased in every case.
    const bool click = m_pressed && m_enabled && ClientRect().Contains(event.position);
    m_pressed = false;
    OnReleased(click);
    // Last: the command may destroy the window that holds this button.
    if (click)
        Host().OnCommand(Id());
}

Outcome StaticControl::Create(Window& parent, ControlHost& host, int id, const std::wstring& text, Rect rect,
                              unsigned textFormat)
{
    m_format = textFormat;
    // Static controls never take the mouse and are always shown.
    return CreateControl(parent, host, id, text, rect, false, true);
}

void StaticControl::OnPaint(Painter& painter)
{
    const ControlColours colours = Colours();
    const Rect client = ClientRect();
    // A fill is painted only when the colours give one. Text is drawn only when a font is set and
    // the text is not empty.
    if (colours.fill)
        painter.FillRect(client, *colours.fill);
    if (GetFont() && !Text().empty())
        DrawText(painter, client, Text(), *GetFont(), colours.text, m_format, colours.textBackground);
}

} // namespace malvory
