#include "app/desktop/FramedWindow.h"

#include "app/desktop/Appearance.h"
#include "app/desktop/Images.h"
#include "config/SkinColours.h"
#include "platform/Debug.h"
#include "platform/Font.h"
#include "platform/Hotkey.h"
#include "platform/Painter.h"
#include "platform/Screen.h"
#include "ui/Drawing.h"
#include "ui/Scale.h"

#include <string>

namespace malvory {

namespace {

constexpr const char* kHotKeyAtom = "PressingCtrlStar";

} // namespace

void LogIfNotCreated(const Outcome& created, int id)
{
    if (!created)
        DebugTrace("malvory: control " + std::to_string(id) + " could not be created");
}

WindowFonts WindowFonts::Create(int dpi)
{
    return {Font::Create({L"Tahoma", Scaled(16, dpi), 400}), Font::Create({L"Tahoma", Scaled(16, dpi), 900}),
            Font::Create({L"Tahoma", Scaled(18, dpi), 600})};
}

void MoveControl(Control& control, Rect rect)
{
    if (Window* window = control.GetWindow())
        window->SetRect(rect);
}

FramedWindow::FramedWindow(const SkinColours& skin, const char* instance) : m_skin(skin), m_instance(instance) {}

FramedWindow::~FramedWindow()
{
    *m_alive = false;
}

Outcome FramedWindow::Create(const std::wstring& title, WindowStyle style, const FramedWindow* owner)
{
    WindowOptions options;
    options.style = style;
    options.text = title;
    options.instance = m_instance;
    options.parent = owner ? owner->GetWindow() : nullptr;
    auto window = Window::Create(options, *this);
    if (!window)
        return window.error();
    m_window = std::move(*window);
    m_dpi = DisplayDpi(m_window.get());
    return Outcome::Ok();
}

void FramedWindow::SetPlace(Point position, int width, int height)
{
    m_position = position;
    m_width = width;
    m_height = height;
    if (m_window)
        m_window->SetRect(Rect::FromSize(position.x, position.y, width, height));
}

void FramedWindow::Show()
{
    if (!m_window)
        return;
    if (!m_shown) {
        m_shown = true;
        // Before the window maps, so that the window manager finds the icon when it takes the window on.
        m_window->SetIcon(IconImage());
        m_hotKeyId = GlobalAtom(kHotKeyAtom);
        // Required output, not a leftover: the program's two diagnostic lines, which tests wait for.
        DebugTrace("m_nIDHotKeyRecord = " + std::to_string(static_cast<int>(m_hotKeyId)));
        // Fails when another window holds the combination (the terminal, for the other windows); typing and
        // the voice button still work.
        (void)RegisterHotKey(*m_window, m_hotKeyId, kControl, Key::KeypadMultiply);
    }
    m_window->Show();
}

void FramedWindow::RedrawNow()
{
    if (m_window) {
        m_window->Invalidate();
        m_window->UpdateNow();
    }
}

void FramedWindow::Close()
{
    if (!m_window || !*m_alive)
        return;
    if (m_hotKeyId)
        UnregisterHotKey(*m_window, m_hotKeyId);
    *m_alive = false;
    m_window->Hide();
    OnClosed();
}

void FramedWindow::Minimise()
{
    if (m_window)
        m_window->Minimise();
    m_minimised = true;
}

FlatButton::DragHandler FramedWindow::DragsWindow()
{
    return [this](DragStep step, Point screen) {
        if (step == DragStep::Start) {
            m_dragOffset = {screen.x - m_position.x, screen.y - m_position.y};
            return;
        }
        SetPlace({screen.x - m_dragOffset.x, screen.y - m_dragOffset.y}, m_width, m_height);
        // The window follows the pointer now, not at the loop's next turn.
        RedrawNow();
    };
}

void FramedWindow::OnEraseBackground(Painter& painter)
{
    if (!m_window)
        return;
    const Rect rect = m_window->GetRect();
    const Rect client{0, 0, rect.Width(), rect.Height()};
    painter.FillRect(client, m_skin.ColourOf(SkinColour::AppBg));
    DrawFrame(painter, client, m_skin.ColourOf(SkinColour::AppBorder));
}

void FramedWindow::OnMouseDown(const MouseEvent& event)
{
    // Presses on the bare window and on the static texts move the window, like a caption.
    if (event.button == MouseButton::Left && m_window)
        m_window->BeginMoveDrag(event.screen);
}

void FramedWindow::OnMoved(Point topLeft)
{
    if (!m_minimised)
        m_position = topLeft;
}

void FramedWindow::OnRestored()
{
    m_minimised = false;
    // A restored window is repainted at once.
    RedrawNow();
}

void FramedWindow::OnCloseRequest()
{
    Close();
}

void FramedWindow::OnHotKey(unsigned id)
{
    // Required output, not a leftover (the second diagnostic line).
    DebugTrace("CAltTabDlg::OnHotKey");
    if (id == m_hotKeyId)
        OnVoiceHotKey();
}

void FramedWindow::OnDpiChanged(int dpi, Rect suggested)
{
    m_dpi = dpi;
    SetPlace({suggested.left, suggested.top}, suggested.Width(), suggested.Height());
    OnScaleChanged();
    RedrawNow();
}

ControlColours FramedWindow::ColoursFor(int id, ControlState state)
{
    return ViewControlColours(id, state, m_skin);
}

} // namespace malvory
