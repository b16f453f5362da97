/*
 * Live windows are kept in a registry in creation order. Lookups, the loop's paint pass and
 * deferred tasks check it before touching a window that may be gone. Invalidation spreads down to
 * children. Painting happens in the loop's turn or in UpdateNow, each time into a fresh recording
 * painter. The test's input methods turn client positions into WindowEvents calls, passing mouse
 * input up from children that do not take it.
 */
#include "platform/null/NullWindow.h"

#include "platform/EventLoop.h"
#include "platform/Image.h"
#include "platform/null/NullHotkey.h"

#include <algorithm>

namespace malvory {

namespace {

std::vector<NullWindow*>& Registry()
{
    static std::vector<NullWindow*> windows;
    return windows;
}

bool IsAlive(const NullWindow* window)
{
    const auto& all = Registry();
    return std::find(all.begin(), all.end(), window) != all.end();
}

} // namespace

Result<std::unique_ptr<Window>> Window::Create(const WindowOptions& options, WindowEvents& events)
{
    // These are refused before any window exists, so nothing enters the registry for them.
    if (options.style == WindowStyle::TextField)
        return Error::Unsupported(L"the null backend has no text field of its own");
    if (options.style == WindowStyle::Child && !options.parent)
        return Error{Error::Code::Invalid, L"a child window needs a parent"};
    return std::unique_ptr<Window>(std::make_unique<NullWindow>(options, events));
}

NullWindow::NullWindow(const WindowOptions& options, WindowEvents& events)
    : WindowTree(static_cast<NullWindow*>(options.parent)), m_events(events), m_style(options.style),
      m_instance(options.instance), m_text(options.text), m_rect(options.rect), m_takesMouse(options.takesMouse),
      m_cursor(options.cursor)
{
    Registry().push_back(this);
    if (m_style == WindowStyle::Child)
        JoinParent();
}

NullWindow::~NullWindow()
{
    // Hotkeys go first so that a later Press cannot reach this window. The registry entry goes
    // last, and then IsAlive is false for any queued task that captured it.
    NullHotKeys::Forget(*this);
    LeaveTree();
    std::erase(Registry(), this);
}

const std::vector<NullWindow*>& NullWindow::All()
{
    return Registry();
}

NullWindow* NullWindow::Find(std::string_view instance, const NullWindow* parent)
{
    for (NullWindow* window : Registry())
        if (window->m_instance == instance && (!parent || window->m_parent == parent))
            return window;
    return nullptr;
}

void NullWindow::PaintInvalidWindows()
{
    // A paint may destroy windows; each is looked up again before it is painted.
    const std::vector<NullWindow*> windows = Registry();
    for (NullWindow* window : windows)
        if (IsAlive(window) && window->m_invalid)
            window->Paint();
}

void NullWindow::SetText(const std::wstring& text)
{
    m_text = text;
}

void NullWindow::SetRect(Rect rect)
{
    m_rect = rect;
    Invalidate();
}

Point NullWindow::ScreenPosition() const
{
    // A top-level's rect is already in screen coordinates. A child adds its rect to its parent's
    // screen position, so a child at (5, 5) in a parent at (100, 200) is at (105, 205).
    if (m_style != WindowStyle::Child || !m_parent)
        return {m_rect.left, m_rect.top};
    const Point parent = m_parent->ScreenPosition();
    return {parent.x + m_rect.left, parent.y + m_rect.top};
}

void NullWindow::Show()
{
    const bool appears = !m_shown && m_style != WindowStyle::Child;
    m_shown = true;
    Invalidate();
    if (appears) {
        // The window system reports the mapping later, as an ordinary placement.
        EventLoop::Post([this] {
            // Checked when the task runs, so hiding, minimising or destroying the window before
            // that turn suppresses OnRestored. Only a hidden non-child window being shown posts
            // this task.
            if (IsAlive(this) && m_shown && !m_minimised)
                m_events.OnRestored();
        });
    }
}

void NullWindow::Hide()
{
    // Hide does not invalidate. A hidden window the loop reaches while invalid loses its invalid
    // flag without painting, which is why Show invalidates again.
    m_shown = false;
}

void NullWindow::Minimise()
{
    if (m_style != WindowStyle::Child)
        m_minimised = true;
}

void NullWindow::Activate()
{
    // Activation is redirected to the top-level, so only its count rises, and a minimised
    // top-level is restored with OnRestored.
    NullWindow* top = TopLevel();
    if (top != this) {
        top->Activate();
        return;
    }
    ++m_activations;
    m_shown = true;
    if (m_minimised)
        Restore();
}

void NullWindow::Invalidate()
{
    m_invalid = true;
    // Children draw over their parent's background, so they follow it.
    for (NullWindow* child : m_children)
        child->Invalidate();
}

void NullWindow::UpdateNow()
{
    if (m_invalid)
        Paint();
    // Painting must not change the family, but a copy costs little and keeps the walk safe if it does.
    const std::vector<NullWindow*> children = m_children;
    for (NullWindow* child : children)
        if (IsAlive(child))
            child->UpdateNow();
}

void NullWindow::Paint()
{
    // The flag clears even when the window cannot be shown, so a hidden, minimised or empty window
    // keeps its old count and record until it is invalidated again.
    m_invalid = false;
    if (!IsShowable())
        return;
    NullPainter painter;
    // Order: the ancestors' backgrounds, then this window's erase, then its paint. m_lastPaint is
    // replaced only after all three return.
    PaintAncestorBackgrounds(painter);
    m_events.OnEraseBackground(painter);
    m_events.OnPaint(painter);
    ++m_paints;
    m_lastPaint = painter.Calls();
}

std::vector<std::wstring> NullWindow::PaintedTexts() const
{
    std::vector<std::wstring> texts;
    for (const PaintCall& call : m_lastPaint)
        if (call.kind == PaintCall::Kind::Text)
            texts.push_back(call.text);
    return texts;
}

void NullWindow::SetFocus()
{
    TellFocus(TakeFocus());
}

bool NullWindow::HasFocus() const
{
    return IsFocused();
}

void NullWindow::BeginMoveDrag(Point screen)
{
    NullWindow* top = TopLevel();
    if (top)
        top->m_moveDragStart = screen;
}

void NullWindow::SetIcon(const Image& icon)
{
    m_hasIcon = icon.pixels != nullptr;
}

MouseEvent NullWindow::MouseAt(Point position, MouseButton button, int clickCount) const
{
    const Point origin = ScreenPosition();
    MouseEvent event;
    event.button = button;
    event.position = position;
    // screen adds ScreenPosition: a point at (10, 4) in a window at screen (100, 200) reports
    // (110, 204).
    event.screen = {origin.x + position.x, origin.y + position.y};
    event.clickCount = clickCount;
    return event;
}

void NullWindow::MoveMouse(Point position)
{
    // The position is shifted by this child's left and top, and the forwarding repeats up the
    // family until a window takes the mouse or has no parent.
    if (m_style == WindowStyle::Child && !m_takesMouse && m_parent) {
        m_parent->MoveMouse({position.x + m_rect.left, position.y + m_rect.top});
        return;
    }
    // Inside means within zero to width and height in client coordinates. The move is delivered
    // even when outside, as button Left with one click.
    m_pointerInside = Rect{0, 0, m_rect.Width(), m_rect.Height()}.Contains(position);
    m_events.OnMouseMove(MouseAt(position, MouseButton::Left, 1));
}

void NullWindow::LeaveMouse()
{
    m_pointerInside = false;
    m_events.OnMouseLeave();
}

void NullWindow::PressMouse(Point position, MouseButton button, int clickCount)
{
    if (m_style == WindowStyle::Child && !m_takesMouse && m_parent) {
        m_parent->PressMouse({position.x + m_rect.left, position.y + m_rect.top}, button, clickCount);
        return;
    }
    // Only a child gets this synthetic entering move; it carries the press's button and a click
    // count of one.
    if (!m_pointerInside && m_style == WindowStyle::Child) {
        m_pointerInside = true;
        m_events.OnMouseMove(MouseAt(position, button, 1));
    }
    m_events.OnMouseDown(MouseAt(position, button, clickCount));
}

void NullWindow::ReleaseMouse(Point position, MouseButton button)
{
    if (m_style == WindowStyle::Child && !m_takesMouse && m_parent) {
        m_parent->ReleaseMouse({position.x + m_rect.left, position.y + m_rect.top}, button);
        return;
    }
    m_events.OnMouseUp(MouseAt(position, button, 1));
}

void NullWindow::Click()
{
    // In client coordinates: a 101 by 50 window is pressed and released at (50, 25).
    const Point centre{m_rect.Width() / 2, m_rect.Height() / 2};
    PressMouse(centre);
    // The press may have taken the window away.
    if (IsAlive(this))
        ReleaseMouse(centre);
}

void NullWindow::PressKey(Key key, unsigned modifiers)
{
    KeyTarget().Events().OnKeyDown({key, modifiers});
}

void NullWindow::Type(std::wstring_view characters)
{
    for (wchar_t character : characters)
        KeyTarget().Events().OnChar(character);
}

void NullWindow::RequestClose()
{
    m_events.OnCloseRequest();
}

void NullWindow::DeliverHotKey(unsigned id)
{
    m_events.OnHotKey(id);
}

void NullWindow::MoveByWindowManager(Point topLeft)
{
    m_rect = Rect::FromSize(topLeft.x, topLeft.y, m_rect.Width(), m_rect.Height());
    m_events.OnMoved(topLeft);
}

void NullWindow::Restore()
{
    // Restore runs unconditionally, so OnRestored fires even for a window that was not minimised.
    m_minimised = false;
    m_shown = true;
    Invalidate();
    m_events.OnRestored();
}

} // namespace malvory
