#include "platform/win32/Win32Window.h"

#include "common/Text.h"
#include "platform/Image.h"
#include "platform/win32/Win32Input.h"
#include "platform/win32/Win32Painter.h"
#include "platform/win32/Win32TextField.h"

#include <algorithm>
#include <charconv>
#include <windowsx.h>

namespace malvory {

namespace {

HCURSOR CursorOf(PointerShape shape)
{
    static HCURSOR cursors[4] = {};
    const int index = static_cast<int>(shape);
    if (!cursors[index]) {
        const LPCWSTR names[4] = {IDC_ARROW, IDC_HAND, IDC_SIZEALL, IDC_IBEAM};
        cursors[index] = LoadCursorW(nullptr, names[index]);
    }
    return cursors[index];
}

DWORD StyleOf(WindowStyle style)
{
    switch (style) {
    case WindowStyle::PopUp:
        // No caption and no frame; the minimise box lets the task bar's button minimise it as well.
        return WS_POPUP | WS_MINIMIZEBOX | WS_SYSMENU | WS_CLIPCHILDREN;
    case WindowStyle::Captioned:
        return WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    case WindowStyle::Child:
        return WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    case WindowStyle::TextField:
        return WS_CHILD | WS_CLIPSIBLINGS | Win32TextField::kStyle;
    }
    return WS_POPUP;
}

// A control's identifier is its instance name, as GetDlgCtrlID reports it.
UINT_PTR IdentifierOf(const std::string& instance)
{
    unsigned id = 0;
    std::from_chars(instance.data(), instance.data() + instance.size(), id);
    return id;
}

HICON IconOf(const Image& image)
{
    BITMAPINFO info = BitmapInfoOf(image);
    void* bits = nullptr;
    HBITMAP colour = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!colour)
        return nullptr;
    // 0xAARRGGBB in memory order is exactly a 32-bit DIB's blue, green, red, alpha.
    std::copy_n(image.pixels, static_cast<size_t>(image.width) * image.height, static_cast<std::uint32_t*>(bits));
    HBITMAP mask = CreateBitmap(image.width, image.height, 1, 1, nullptr);
    ICONINFO icon{TRUE, 0, 0, mask, colour};
    HICON handle = CreateIconIndirect(&icon);
    DeleteObject(mask);
    DeleteObject(colour);
    return handle;
}

void ForgetInstance(HWND hwnd)
{
    if (HANDLE instance = RemovePropW(hwnd, kWin32InstanceProperty))
        GlobalDeleteAtom(static_cast<ATOM>(reinterpret_cast<UINT_PTR>(instance)));
}

MouseButton ButtonOf(UINT message)
{
    switch (message) {
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        return MouseButton::Middle;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        return MouseButton::Right;
    default:
        return MouseButton::Left;
    }
}

} // namespace

Result<std::unique_ptr<Window>> Window::Create(const WindowOptions& options, WindowEvents& events)
{
    if (!Win32IsOpen())
        return Error{Error::Code::Failed, L"the window system is not open"};
    auto window = std::make_unique<Win32Window>(options, events);
    if (!window->Build())
        return Error{Error::Code::Failed, L"the window system refused a window"};
    return std::unique_ptr<Window>(std::move(window));
}

HWND Win32HandleOf(const Window& window)
{
    return static_cast<const Win32Window&>(window).Handle();
}

Win32Window::Win32Window(const WindowOptions& options, WindowEvents& events)
    : WindowTree(static_cast<Win32Window*>(options.parent)), m_events(events), m_style(options.style),
      m_instance(options.instance), m_text(options.text), m_rect(options.rect), m_takesMouse(options.takesMouse),
      m_cursor(options.cursor), m_fieldEvents(options.fieldEvents)
{
}

bool Win32Window::Build()
{
    const bool child = IsChildWindow();
    const bool field = m_style == WindowStyle::TextField;
    if ((child && !m_parent) || (field && !m_fieldEvents))
        return false;
    const RECT outer = OuterRect(m_rect);
    // A top-level's parent is its owner: kept above it and without a task-bar button of its own.
    HWND parent = m_parent ? m_parent->m_hwnd : nullptr;
    HMENU menu = child ? reinterpret_cast<HMENU>(IdentifierOf(m_instance)) : nullptr;
    HWND created = CreateWindowExW(0, field ? Win32TextField::kClass : kWin32WindowClass, m_text.c_str(),
                                   StyleOf(m_style), outer.left, outer.top, outer.right - outer.left,
                                   outer.bottom - outer.top, parent, menu, Win32().instance, this);
    // The system's own class does not call our procedure while it is made; the field takes it over now.
    if (field && created)
        m_field = std::make_unique<Win32TextField>(*this, created, *m_fieldEvents);
    if (!m_hwnd)
        return false;
    if (child) {
        JoinParent();
        // The system puts a new control beneath its older siblings; X stacks it above them, and where
        // controls overlap (the prompt and its marker) the newer one must show, as it does there.
        SetWindowPos(m_hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    } else
        SetPropW(m_hwnd, kWin32InstanceProperty,
                 reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(GlobalAddAtomW(DecodeUtf8(m_instance).c_str()))));
    return true;
}

Win32Window::~Win32Window()
{
    Win32ForgetHotKeys(*this);
    LeaveTree();
    // A window whose native window went with its parent's or owner's has nothing left to destroy.
    if (m_hwnd) {
        ForgetInstance(m_hwnd);
        SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hwnd);
    }
    if (m_icon)
        DestroyIcon(m_icon);
}

RECT Win32Window::OuterRect(Rect client) const
{
    RECT r{client.left, client.top, client.right, client.bottom};
    if (m_style == WindowStyle::Captioned)
        AdjustWindowRectEx(&r, StyleOf(m_style), FALSE, 0);
    return r;
}

void Win32Window::SetText(const std::wstring& text)
{
    m_text = text;
    // WM_GETTEXT answers from the native text: automation reads every window and control through it.
    SetWindowTextW(m_hwnd, text.c_str());
}

void Win32Window::SetRect(Rect rect)
{
    m_rect = rect;
    const RECT outer = OuterRect(rect);
    SetWindowPos(m_hwnd, nullptr, outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateVisibility();
    Invalidate();
}

Point Win32Window::ScreenPosition() const
{
    POINT origin{0, 0};
    ClientToScreen(m_hwnd, &origin);
    return {origin.x, origin.y};
}

void Win32Window::UpdateVisibility()
{
    const bool visible = IsWindowVisible(m_hwnd) != FALSE;
    if (IsShowable() && !visible) {
        ShowWindow(m_hwnd, IsTopLevel() ? SW_SHOW : SW_SHOWNA);
        if (IsTopLevel() && !m_minimised)
            m_events.OnRestored();
    } else if (!IsShowable() && visible) {
        ShowWindow(m_hwnd, SW_HIDE);
    }
}

void Win32Window::Show()
{
    m_shown = true;
    UpdateVisibility();
    Invalidate();
}

void Win32Window::Hide()
{
    m_shown = false;
    UpdateVisibility();
}

void Win32Window::Minimise()
{
    if (!IsTopLevel())
        return;
    m_minimised = true;
    ShowWindow(m_hwnd, SW_MINIMIZE);
}

void Win32Window::Activate()
{
    Win32Window* top = TopLevel();
    if (top != this) {
        top->Activate();
        return;
    }
    m_shown = true;
    if (IsIconic(m_hwnd))
        ShowWindow(m_hwnd, SW_RESTORE);
    else if (!IsWindowVisible(m_hwnd) && !m_rect.IsEmpty())
        ShowWindow(m_hwnd, SW_SHOW);
    // Allowed after our own input or a hotkey; otherwise the system flashes the task-bar button instead.
    SetForegroundWindow(m_hwnd);
    BringWindowToTop(m_hwnd);
}

void Win32Window::Invalidate()
{
    // Children draw over their parent's background, so they follow it.
    RedrawWindow(m_hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void Win32Window::UpdateNow()
{
    RedrawWindow(m_hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void Win32Window::PaintBuffered(HWND hwnd, const std::function<void(Win32Painter&)>& drawOwn)
{
    PAINTSTRUCT paint;
    HDC target = BeginPaint(hwnd, &paint);
    RECT client;
    GetClientRect(hwnd, &client);
    if (target && client.right > 0 && client.bottom > 0) {
        Win32Painter painter(target, client.right, client.bottom);
        PaintAncestorBackgrounds(painter);
        drawOwn(painter);
        painter.CopyTo(target);
    }
    EndPaint(hwnd, &paint);
}

void Win32Window::Paint()
{
    PaintBuffered(m_hwnd, [this](Win32Painter& painter) {
        m_events.OnEraseBackground(painter);
        m_events.OnPaint(painter);
    });
}

void Win32Window::SetFocus()
{
    Win32Window* top = TopLevel();
    if (!top)
        return;
    const FocusMove move = TakeFocus();
    if (IsWindowVisible(top->m_hwnd)) {
        if (GetForegroundWindow() != top->m_hwnd)
            SetForegroundWindow(top->m_hwnd);
        ::SetFocus(m_hwnd);
    }
    // A top-level that is not shown yet passes the focus on when it is activated (WM_SETFOCUS).
    TellFocus(move);
}

void Win32Window::NoteSystemFocus()
{
    if (TopLevel() != this)
        TellFocus(TakeFocus());
}

bool Win32Window::HasFocus() const
{
    return IsFocused();
}

void Win32Window::SetCursor(PointerShape cursor)
{
    if (cursor == m_cursor)
        return;
    m_cursor = cursor;
    // WM_SETCURSOR comes only with the next movement, and never while the mouse is captured.
    POINT pointer;
    if (GetCapture() == m_hwnd || (GetCursorPos(&pointer) && WindowFromPoint(pointer) == m_hwnd))
        ::SetCursor(CursorOf(cursor));
}

void Win32Window::BeginMoveDrag(Point screen)
{
    Win32Window* top = TopLevel();
    if (top != this) {
        top->BeginMoveDrag(screen);
        return;
    }
    // The system's own move loop, as for a press on the caption; it returns when the button is released.
    ReleaseCapture();
    SendMessageW(m_hwnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
}

NativeTextField* Win32Window::TextField()
{
    return m_field.get();
}

Win32Window* Win32Window::ChildOf(HWND hwnd) const
{
    for (Win32Window* child : m_children)
        if (child->m_hwnd == hwnd)
            return child;
    return nullptr;
}

void Win32Window::SetIcon(const Image& icon)
{
    if (!icon.pixels || icon.width <= 0 || icon.height <= 0)
        return;
    HICON created = IconOf(icon);
    if (!created)
        return;
    SendMessageW(m_hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(created));
    SendMessageW(m_hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(created));
    if (m_icon)
        DestroyIcon(m_icon);
    m_icon = created;
}

void Win32Window::HandleMouse(UINT message, WPARAM, LPARAM lParam)
{
    MouseEvent mouse;
    mouse.position = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    POINT screen{mouse.position.x, mouse.position.y};
    ClientToScreen(m_hwnd, &screen);
    mouse.screen = {screen.x, screen.y};
    mouse.button = ButtonOf(message);
    switch (message) {
    case WM_MOUSEMOVE:
        if (!m_trackingLeave) {
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_hwnd, 0};
            m_trackingLeave = TrackMouseEvent(&track) != FALSE;
        }
        m_events.OnMouseMove(mouse);
        break;
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
        mouse.clickCount =
            message == WM_LBUTTONDBLCLK || message == WM_MBUTTONDBLCLK || message == WM_RBUTTONDBLCLK ? 2 : 1;
        // The release and the movement of a drag must come here even outside the window, as X's implicit grab.
        SetCapture(m_hwnd);
        m_events.OnMouseDown(mouse);
        break;
    default: // a release
        if (GetCapture() == m_hwnd &&
            !(GetKeyState(VK_LBUTTON) < 0 || GetKeyState(VK_MBUTTON) < 0 || GetKeyState(VK_RBUTTON) < 0))
            ReleaseCapture();
        m_events.OnMouseUp(mouse);
        break;
    }
}

void Win32Window::HandlePlacement(const WINDOWPOS& position)
{
    if (!IsTopLevel() || IsIconic(m_hwnd) || (position.flags & SWP_NOMOVE && position.flags & SWP_NOSIZE))
        return;
    RECT client;
    GetClientRect(m_hwnd, &client);
    const Point origin = ScreenPosition();
    const Rect now = Rect::FromSize(origin.x, origin.y, client.right, client.bottom);
    if (now == m_rect)
        return;
    const bool moved = now.left != m_rect.left || now.top != m_rect.top;
    m_rect = now;
    if (moved)
        m_events.OnMoved({now.left, now.top});
}

LRESULT Win32Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return 1; // painted whole from the back buffer; no flash of a background
    case WM_PAINT:
        Paint();
        return 0;
    case WM_NCHITTEST:
        if (IsChildWindow() && !m_takesMouse)
            return HTTRANSPARENT; // the press goes to the parent beneath
        break;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT) {
            ::SetCursor(CursorOf(m_cursor));
            return TRUE;
        }
        break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_RBUTTONUP:
        HandleMouse(message, wParam, lParam);
        return 0;
    case WM_MOUSELEAVE:
        m_trackingLeave = false;
        m_events.OnMouseLeave();
        return 0;
    case WM_KEYDOWN: {
        const KeyEvent key = Win32KeyOf(static_cast<unsigned>(wParam), Win32CurrentModifiers());
        if (key.key != Key::Other)
            KeyTarget().m_events.OnKeyDown(key);
        return 0;
    }
    case WM_CHAR:
        if (const wchar_t c = Win32CharacterOf(static_cast<wchar_t>(wParam)))
            KeyTarget().m_events.OnChar(c);
        return 0;
    case WM_SETFOCUS:
        // The system focuses the top-level when it is activated; its own focus child takes the keys.
        if (IsTopLevel() && m_focusChild && m_focusChild->m_hwnd)
            ::SetFocus(m_focusChild->m_hwnd);
        if (IsTopLevel() && m_focusChild)
            m_focusChild->Invalidate();
        return 0;
    case WM_KILLFOCUS:
        if (Win32Window* top = TopLevel(); top && top->m_focusChild)
            top->m_focusChild->Invalidate();
        return 0;
    case WM_WINDOWPOSCHANGED:
        HandlePlacement(*reinterpret_cast<const WINDOWPOS*>(lParam));
        break;
    case WM_SIZE:
        if (!IsTopLevel())
            break;
        if (wParam == SIZE_MINIMIZED) {
            m_minimised = true;
        } else if (wParam == SIZE_RESTORED && m_minimised) {
            m_minimised = false;
            m_events.OnRestored();
        }
        break;
    case WM_DPICHANGED:
        // Sent only to a program that declares itself aware of the scale of each monitor.
        if (IsTopLevel()) {
            const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
            // The suggestion is the outer rectangle; the owner places the client area inside the frame.
            const RECT outer = OuterRect(m_rect);
            const Rect client{suggested.left + (m_rect.left - outer.left), suggested.top + (m_rect.top - outer.top),
                              suggested.right - (outer.right - m_rect.right),
                              suggested.bottom - (outer.bottom - m_rect.bottom)};
            m_events.OnDpiChanged(HIWORD(wParam), client);
            return 0;
        }
        break;
    case WM_CLOSE:
        m_events.OnCloseRequest();
        return 0;
    case WM_HOTKEY:
        m_events.OnHotKey(static_cast<unsigned>(wParam));
        return 0;
    case WM_CTLCOLOREDIT:
        if (Win32Window* child = ChildOf(reinterpret_cast<HWND>(lParam)); child && child->m_field)
            return reinterpret_cast<LRESULT>(child->m_field->PrepareColours(reinterpret_cast<HDC>(wParam)));
        break;
    case WM_COMMAND:
        // Changes the text field made by itself: the input method, the menu's paste, undo.
        if (HIWORD(wParam) == EN_CHANGE)
            if (Win32Window* child = ChildOf(reinterpret_cast<HWND>(lParam)); child && child->m_field)
                child->m_field->ReadText();
        return 0;
    case WM_SETTEXT:
        // Another program (automation, a test) may set the text as well; the window then shows it.
        if (lParam && reinterpret_cast<const wchar_t*>(lParam) != m_text.c_str()) {
            m_text = reinterpret_cast<const wchar_t*>(lParam);
            Invalidate();
        }
        break;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        if (wParam)
            Win32SessionEnding();
        return 0;
    case WM_NCDESTROY:
        // The parent's or owner's destruction took this window with it; the object outlives it.
        {
            HWND gone = m_hwnd;
            ForgetInstance(gone);
            SetWindowLongPtrW(gone, GWLP_USERDATA, 0);
            m_hwnd = nullptr;
            return DefWindowProcW(gone, message, wParam, lParam);
        }
    default:
        break;
    }
    return DefWindowProcW(m_hwnd, message, wParam, lParam);
}

LRESULT CALLBACK Win32WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* window = static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
        window->Attach(hwnd);
    }
    auto* window = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!window)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    return window->HandleMessage(message, wParam, lParam);
}

} // namespace malvory
