/*
 * Implements the platform window on X11: each X11Window wraps one X window and is registered in
 * the connection's windows map under its id, so X11DispatchEvent can route events to HandleEvent.
 * Create makes the object and Build the X window, with the properties window managers read;
 * top-levels also get an input context. Show, Hide and SetRect go through UpdateMapping, which
 * maps or unmaps from m_shown and the rectangle. Painting is deferred: Invalidate and Expose set
 * m_dirty, and X11PaintDirtyWindows or UpdateNow later call Paint, which draws into an X11Painter
 * and copies it to the window.
 */
#include "platform/x11/X11Window.h"

#include "common/Text.h"
#include "platform/Image.h"
#include "platform/x11/X11Input.h"
#include "platform/x11/X11Painter.h"

#include <X11/cursorfont.h>
#include <algorithm>
#include <unistd.h>

namespace malvory {

namespace {

// Two presses of the same button closer than this, in server milliseconds, count as a double
// click.
constexpr Time kDoubleClickMillis = 500;
// Action value for a move in the _NET_WM_MOVERESIZE message that BeginMoveDrag sends.
constexpr long kMoveResizeMove = 8;

Cursor CursorOf(PointerShape shape)
{
    // Each shape's cursor is created on first use and kept from then on; the PointerShape value
    // indexes both arrays, so it must lie in 0 to 3 and follow the glyph order below.
    static Cursor cursors[4] = {};
    const int index = static_cast<int>(shape);
    if (!cursors[index]) {
        const unsigned glyphs[4] = {XC_left_ptr, XC_hand2, XC_fleur, XC_xterm};
        cursors[index] = XCreateFontCursor(X11().display, glyphs[index]);
    }
    return cursors[index];
}

void SetUtf8Property(::Window window, Atom property, const std::string& value)
{
    X11Connection& x = X11();
    // Written as UTF8_STRING with 8-bit items, replacing any earlier value.
    XChangeProperty(x.display, window, property, x.atoms.utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(value.data()), static_cast<int>(value.size()));
}

MouseButton ButtonOf(unsigned button)
{
    // Anything but buttons 2 and 3 maps to Left; HandleButton drops wheel buttons before calling.
    return button == Button2 ? MouseButton::Middle : button == Button3 ? MouseButton::Right : MouseButton::Left;
}

} // namespace

Result<std::unique_ptr<Window>> Window::Create(const WindowOptions& options, WindowEvents& events)
{
    // X has no text field of its own; the widgets draw theirs.
    if (options.style == WindowStyle::TextField)
        return Error::Unsupported(L"X has no text field of its own");
    if (!X11IsOpen())
        return Error{Error::Code::Failed, L"the window system is not open"};
    auto window = std::make_unique<X11Window>(options, events);
    if (!window->Build())
        return Error{Error::Code::Failed, L"the window system refused a window"};
    return std::unique_ptr<Window>(std::move(window));
}

X11Window::X11Window(const WindowOptions& options, WindowEvents& events)
    : WindowTree(static_cast<X11Window*>(options.parent)), m_events(events), m_style(options.style),
      m_instance(options.instance), m_text(options.text), m_rect(options.rect), m_takesMouse(options.takesMouse),
      m_cursor(options.cursor)
{
}

bool X11Window::Build()
{
    X11Connection& x = X11();
    const bool child = m_style == WindowStyle::Child;
    // A child needs its parent's X window to live in; without one nothing is created.
    if (child && !m_parent)
        return false;
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None; // painted whole from the back buffer; no flash of a background
    // NorthWestGravity keeps the old pixels in place on a resize, so the previous picture stays
    // until the next paint.
    attributes.bit_gravity = NorthWestGravity;
    attributes.colormap = x.colormap;
    long mask = ExposureMask;
    // Children select pointer events only when they take the mouse; top-levels always get
    // structure, focus, key and button events, with motion only while a button is held.
    if (child) {
        if (m_takesMouse)
            mask |= ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;
    } else {
        mask |= StructureNotifyMask | FocusChangeMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                ButtonReleaseMask | ButtonMotionMask | PropertyChangeMask;
    }
    attributes.event_mask = mask;
    // X refuses zero sizes, so each side is at least 1; a child is created inside its parent's X
    // window, a top-level on the root.
    m_xid = XCreateWindow(x.display, child ? m_parent->m_xid : x.root, m_rect.left, m_rect.top,
                          std::max(1, m_rect.Width()), std::max(1, m_rect.Height()), 0, x.depth, InputOutput, x.visual,
                          CWBackPixmap | CWBitGravity | CWColormap | CWEventMask, &attributes);
    if (!m_xid)
        return false;
    // Registered at once so X11DispatchEvent finds this object for every event on this id.
    x.windows[m_xid] = this;
    if (child)
        JoinParent();

    // Every window and control tells tools who it is and what it shows, as the Windows API lets them read.
    XClassHint classHint;
    // res_name and res_class point into these strings, which live until XSetClassHint has copied
    // them.
    std::string className = "Malvory";
    classHint.res_name = m_instance.data();
    classHint.res_class = className.data();
    XSetClassHint(x.display, m_xid, &classHint);
    // Writes the title properties now that the X window exists.
    SetText(m_text);
    XDefineCursor(x.display, m_xid, CursorOf(m_cursor));

    if (!child) {
        Atom protocols[] = {x.atoms.wmDeleteWindow};
        // With WM_DELETE_WINDOW the window manager sends a ClientMessage on close, which
        // HandleEvent turns into OnCloseRequest.
        XSetWMProtocols(x.display, m_xid, protocols, 1);
        // Xlib reads 32-bit-format property data from an array of long, hence long here.
        const long pid = getpid();
        XChangeProperty(x.display, m_xid, x.atoms.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
        XWMHints hints{};
        hints.flags = InputHint | StateHint;
        hints.input = True;
        hints.initial_state = NormalState;
        XSetWMHints(x.display, m_xid, &hints);
        if (m_style == WindowStyle::PopUp) {
            // Motif hints: flags = decorations, decorations = none. The window manager still manages the window.
            const long motif[5] = {2, 0, 0, 0, 0};
            XChangeProperty(x.display, m_xid, x.atoms.motifWmHints, x.atoms.motifWmHints, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(motif), 5);
        }
        // A top-level with a parent is marked transient for it, so window managers keep it with
        // that parent.
        if (m_parent)
            XSetTransientForHint(x.display, m_xid, m_parent->m_xid);
        PublishSizeHints();
        // Only top-levels keep the mask, for CreateInputContext to add the input method's filter
        // events to it.
        m_eventMask = mask;
        CreateInputContext();
    }
    return true;
}

void X11Window::CreateInputContext()
{
    X11Connection& x = X11();
    // At most one context per top-level; a call without an input method or with a context already
    // present does nothing, so it can be repeated when the method returns.
    if (!IsTopLevel() || !x.inputMethod || m_inputContext)
        return;
    // Neither preedit nor status text is drawn by this window.
    m_inputContext = XCreateIC(x.inputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, m_xid,
                               XNFocusWindow, m_xid, nullptr);
    if (!m_inputContext)
        return;
    long filter = 0;
    // XGetICValues returns null on success; the events the input method asks to filter are then
    // selected on top of the window's own.
    if (!XGetICValues(m_inputContext, XNFilterEvents, &filter, nullptr))
        XSelectInput(x.display, m_xid, m_eventMask | filter);
    // An input method that came back while this window had the focus must know it at once.
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(x.display, &focus, &revert);
    if (focus == m_xid)
        XSetICFocus(m_inputContext);
}

X11Window::~X11Window()
{
    // Once the connection is closed there is no display to talk to, so nothing is released.
    if (!X11IsOpen())
        return;
    X11Connection& x = X11();
    X11ForgetHotKeys(*this);
    LeaveTree();
    if (m_inputContext)
        XDestroyIC(m_inputContext);
    // Removed from the map so later events for this id are not dispatched to this object.
    x.windows.erase(m_xid);
    // A child whose parent is gone went with the parent's native window.
    if (m_style != WindowStyle::Child || m_parent)
        XDestroyWindow(x.display, m_xid);
    XFlush(x.display);
}

void X11Window::SetText(const std::wstring& text)
{
    m_text = text;
    X11Connection& x = X11();
    const std::string utf8 = EncodeUtf8(text);
    // _NET_WM_NAME carries UTF-8 for every window; WM_NAME, as plain string or compound text, is
    // set only on top-levels.
    SetUtf8Property(m_xid, x.atoms.netWmName, utf8);
    if (IsTopLevel()) {
        XTextProperty property;
        char* list[] = {const_cast<char*>(utf8.c_str())};
        // A negative result is an error; a positive one counts characters that could not be
        // converted, and the name is still set.
        if (Xutf8TextListToTextProperty(x.display, list, 1, XStdICCTextStyle, &property) >= Success) {
            XSetWMName(x.display, m_xid, &property);
            XFree(property.value);
        }
    }
}

void X11Window::PublishSizeHints()
{
    XSizeHints* hints = XAllocSizeHints();
    // Size, minimum and maximum are all the current size, so window managers offer no resizing;
    // StaticGravity makes x and y the client area's position rather than the frame's.
    hints->flags = USPosition | PPosition | USSize | PSize | PMinSize | PMaxSize | PWinGravity;
    hints->x = m_rect.left;
    hints->y = m_rect.top;
    hints->width = hints->min_width = hints->max_width = std::max(1, m_rect.Width());
    hints->height = hints->min_height = hints->max_height = std::max(1, m_rect.Height());
    hints->win_gravity = StaticGravity;
    XSetWMNormalHints(X11().display, m_xid, hints);
    XFree(hints);
}

void X11Window::SetRect(Rect rect)
{
    m_rect = rect;
    // The hints go first: with minimum and maximum equal to the old size, a window manager may
    // hold the window to it.
    if (IsTopLevel())
        PublishSizeHints();
    XMoveResizeWindow(X11().display, m_xid, rect.left, rect.top, std::max(1, rect.Width()), std::max(1, rect.Height()));
    // An empty rectangle unmaps the window, and a non-empty one maps it again if it is shown.
    UpdateMapping();
    Invalidate();
}

Point X11Window::ScreenPosition() const
{
    X11Connection& x = X11();
    int rootX = 0, rootY = 0;
    ::Window child;
    // Translating the window's origin to root coordinates gives its screen position whatever frame
    // a window manager put around it.
    XTranslateCoordinates(x.display, m_xid, x.root, 0, 0, &rootX, &rootY, &child);
    return {rootX, rootY};
}

void X11Window::UpdateMapping()
{
    Display* display = X11().display;
    // m_mapped records what was asked of the server, so each change sends one request; a top-level
    // is raised on map and withdrawn, not just unmapped, so the window manager lets go of it.
    if (IsShowable() && !m_mapped) {
        m_mapped = true;
        if (IsTopLevel())
            XMapRaised(display, m_xid);
        else
            XMapWindow(display, m_xid);
    } else if (!IsShowable() && m_mapped) {
        m_mapped = false;
        if (IsTopLevel())
            XWithdrawWindow(display, m_xid, X11().screen);
        else
            XUnmapWindow(display, m_xid);
    }
}

void X11Window::Show()
{
    m_shown = true;
    UpdateMapping();
    Invalidate();
    XFlush(X11().display);
}

void X11Window::Hide()
{
    m_shown = false;
    UpdateMapping();
    XFlush(X11().display);
}

void X11Window::Minimise()
{
    if (!IsTopLevel())
        return;
    X11Connection& x = X11();
    m_minimised = true;
    // Support for _NET_ACTIVE_WINDOW is taken as the sign of a window manager that can bring an
    // iconified window back.
    if (X11WindowManagerSupports(x.atoms.netActiveWindow)) {
        XIconifyWindow(x.display, m_xid, x.screen);
    } else {
        // Without a window manager nobody keeps an icon; the window goes away until it is activated.
        XUnmapWindow(x.display, m_xid);
        m_mapped = false;
    }
    XFlush(x.display);
}

void X11Window::SendToWindowManager(Atom type, long a, long b, long c, long d, long e)
{
    X11Connection& x = X11();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = m_xid;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = a;
    event.xclient.data.l[1] = b;
    event.xclient.data.l[2] = c;
    event.xclient.data.l[3] = d;
    event.xclient.data.l[4] = e;
    // Sent to the root with the substructure masks, the form EWMH window managers listen for.
    XSendEvent(x.display, x.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

void X11Window::Activate()
{
    // Only a top-level is activated; a child activates its top-level instead.
    X11Window* top = TopLevel();
    if (top != this) {
        top->Activate();
        return;
    }
    X11Connection& x = X11();
    m_shown = true;
    // A minimised window is mapped again even when m_mapped is still true, since iconifying may
    // leave it mapped until UnmapNotify arrives.
    if (!m_mapped || m_minimised) {
        XMapRaised(x.display, m_xid);
        m_mapped = true;
    }
    if (X11WindowManagerSupports(x.atoms.netActiveWindow)) {
        // Source 2 marks the request as coming from the user, with the last input time so the
        // window manager can weigh it against focus stealing.
        SendToWindowManager(x.atoms.netActiveWindow, 2, static_cast<long>(x.lastInputTime), 0, 0, 0);
    } else {
        XRaiseWindow(x.display, m_xid);
        FocusTopLevel();
    }
    XFlush(x.display);
}

void X11Window::FocusTopLevel()
{
    X11Window* top = TopLevel();
    XWindowAttributes attributes;
    // Focus can only go to a viewable window; otherwise the request waits in m_focusOnMap until
    // MapNotify.
    if (XGetWindowAttributes(X11().display, top->m_xid, &attributes) && attributes.map_state == IsViewable)
        XSetInputFocus(X11().display, top->m_xid, RevertToParent, CurrentTime);
    else
        top->m_focusOnMap = true;
}

void X11Window::Invalidate()
{
    m_dirty = true;
    // Children draw over their parent's background, so they follow it.
    for (X11Window* c : m_children)
        c->Invalidate();
}

void X11Window::UpdateNow()
{
    // A parent paints before its children, so children with a hollow background pick up its fresh
    // pixels.
    if (m_dirty)
        Paint();
    for (X11Window* c : m_children)
        c->UpdateNow();
    XFlush(X11().display);
}

void X11Window::Paint()
{
    // Cleared even when nothing is painted: a later Expose or MapNotify marks the window again.
    m_dirty = false;
    if (!m_mapped || m_rect.IsEmpty())
        return;
    // A new buffer the window's size each time; ancestors' backgrounds, erase and paint follow in
    // that order so each layer covers the one before.
    X11Painter painter(m_rect.Width(), m_rect.Height());
    PaintAncestorBackgrounds(painter);
    m_events.OnEraseBackground(painter);
    m_events.OnPaint(painter);
    painter.CopyTo(m_xid);
}

void X11Window::SetFocus()
{
    // Without a top-level there is no X focus to move.
    if (!TopLevel())
        return;
    // Widget focus moves first, then the X focus goes to the top-level, then TellFocus reports the
    // move.
    const FocusMove move = TakeFocus();
    FocusTopLevel();
    TellFocus(move);
}

bool X11Window::HasFocus() const
{
    return IsFocused();
}

void X11Window::SetCursor(PointerShape cursor)
{
    // An unchanged shape sends nothing to the server.
    if (cursor == m_cursor)
        return;
    m_cursor = cursor;
    XDefineCursor(X11().display, m_xid, CursorOf(cursor));
    XFlush(X11().display);
}

void X11Window::BeginMoveDrag(Point screen)
{
    X11Window* top = TopLevel();
    if (top != this) {
        top->BeginMoveDrag(screen);
        return;
    }
    X11Connection& x = X11();
    // With _NET_WM_MOVERESIZE the window manager moves the window; otherwise HandleMotion moves it
    // with the pointer until Button1 is released.
    if (X11WindowManagerSupports(x.atoms.netWmMoveResize)) {
        // The window manager takes over the pointer; our implicit grab must end first.
        XUngrabPointer(x.display, CurrentTime);
        SendToWindowManager(x.atoms.netWmMoveResize, screen.x, screen.y, kMoveResizeMove, Button1, 1);
        XFlush(x.display);
        return;
    }
    m_selfDrag = true;
    // Offset of the grab point from the window's corner: a press at (300,200) on a window at
    // (250,180) keeps (50,20), and the corner follows the pointer at that distance.
    m_dragOffset = {screen.x - m_rect.left, screen.y - m_rect.top};
}

void X11Window::SetIcon(const Image& icon)
{
    if (!icon.pixels)
        return;
    std::vector<long> data;
    // _NET_WM_ICON is width, height, then the pixels row by row, each in a long as Xlib's 32-bit
    // property format expects.
    data.reserve(2 + static_cast<size_t>(icon.width) * icon.height);
    data.push_back(icon.width);
    data.push_back(icon.height);
    for (int i = 0; i < icon.width * icon.height; ++i)
        data.push_back(static_cast<long>(icon.pixels[i]));
    X11Connection& x = X11();
    XChangeProperty(x.display, m_xid, x.atoms.netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
}

void X11Window::HandleKeyPress(XKeyEvent& event)
{
    // Kept as the user time for later activation requests.
    X11().lastInputTime = event.time;
    const X11KeyInput input = TranslateKeyPress(event, m_inputContext);
    // Key events go to the window KeyTarget picks, not necessarily the X window that received
    // them.
    WindowEvents& events = KeyTarget().m_events;
    if (input.key.key != Key::Other)
        events.OnKeyDown(input.key);
    for (wchar_t c : input.characters)
        events.OnChar(c);
}

void X11Window::HandleButton(XButtonEvent& event, bool press)
{
    if (event.button > Button3)
        return; // wheel
    X11().lastInputTime = event.time;
    MouseEvent mouse;
    mouse.button = ButtonOf(event.button);
    mouse.position = {event.x, event.y};
    mouse.screen = {event.x_root, event.y_root};
    if (press) {
        // A press is always over the window; a window manager's grab may have hidden the crossing that said so.
        if (!m_pointerInside && !IsTopLevel()) {
            m_pointerInside = true;
            m_events.OnMouseMove(mouse);
        }
        // Time is unsigned, so a press time earlier than the last wraps to a large gap and is no
        // double click; after a double click the stored time is 0, so presses at 1000, 1300 and
        // 1500 give counts 1, 2 and 1.
        const bool second = event.button == m_lastPressButton && event.time - m_lastPressTime < kDoubleClickMillis;
        mouse.clickCount = second ? 2 : 1;
        m_lastPressTime = second ? 0 : event.time;
        m_lastPressButton = event.button;
        m_events.OnMouseDown(mouse);
    } else {
        if (m_selfDrag && event.button == Button1)
            m_selfDrag = false;
        m_events.OnMouseUp(mouse);
    }
}

void X11Window::HandleMotion(XMotionEvent& event)
{
    Display* display = X11().display;
    // Only the latest position matters; older ones would make a drag lag behind the pointer.
    XEvent newer;
    while (XCheckTypedWindowEvent(display, m_xid, MotionNotify, &newer))
        event = newer.xmotion;
    if (m_selfDrag) {
        // The new corner is the pointer less the grab offset; the size stays.
        Rect moved = Rect::FromSize(event.x_root - m_dragOffset.x, event.y_root - m_dragOffset.y, m_rect.Width(),
                                    m_rect.Height());
        SetRect(moved);
        m_events.OnMoved({moved.left, moved.top});
        return;
    }
    MouseEvent mouse;
    mouse.position = {event.x, event.y};
    mouse.screen = {event.x_root, event.y_root};
    // With a button held, motion keeps coming after the pointer leaves, so inside is worked out
    // from the coordinates.
    m_pointerInside = m_rect.Width() > event.x && m_rect.Height() > event.y && event.x >= 0 && event.y >= 0;
    m_events.OnMouseMove(mouse);
}

void X11Window::HandleCrossing(XCrossingEvent& event)
{
    // A window manager that focuses on click grabs the button passively on its frame: the press first reports
    // the pointer leaving for the frame (NotifyGrab) and, when the press is replayed, coming back (NotifyUngrab),
    // although it never moved. Only where the pointer really is counts.
    const bool inside = event.x >= 0 && event.y >= 0 && event.x < m_rect.Width() && event.y < m_rect.Height();
    // An enter caused by a grab is ignored; a leave caused by a grab or into a child is ignored,
    // and so is an ungrab leave while the pointer is still inside.
    bool entered = false;
    if (event.type == EnterNotify)
        entered = event.mode != NotifyGrab;
    else if (event.mode == NotifyGrab || event.detail == NotifyInferior)
        return;
    else if (event.mode == NotifyUngrab && inside)
        return;
    if (entered) {
        MouseEvent mouse;
        mouse.position = {event.x, event.y};
        mouse.screen = {event.x_root, event.y_root};
        m_pointerInside = true;
        m_events.OnMouseMove(mouse);
    } else if (event.type == LeaveNotify) {
        m_pointerInside = false;
        m_events.OnMouseLeave();
    }
}

void X11Window::HandleConfigure(XConfigureEvent& event)
{
    // Inside a window manager's frame a real event is relative to the frame, and asking the server where the
    // window is now may catch the frame before it is placed; the manager tells moves with synthetic events.
    if (IsTopLevel() && (event.send_event || !m_framed))
        MovedTo({event.x, event.y});
}

void X11Window::MovedTo(Point position)
{
    // An unchanged position calls no OnMoved, so repeated configure events don't repeat it.
    if (position.x == m_rect.left && position.y == m_rect.top)
        return;
    m_rect = Rect::FromSize(position.x, position.y, m_rect.Width(), m_rect.Height());
    m_events.OnMoved(position);
}

void X11Window::HandleEvent(XEvent& event)
{
    X11Connection& x = X11();
    switch (event.type) {
    case Expose:
        // Only marks the window; X11PaintDirtyWindows repaints it whole later, so several
        // exposures give one paint.
        m_dirty = true;
        break;
    case ConfigureNotify:
        HandleConfigure(event.xconfigure);
        break;
    case ReparentNotify:
        if (IsTopLevel()) {
            // Parented to the root means no frame, and the event's coordinates are then root
            // coordinates.
            m_framed = event.xreparent.parent != x.root;
            if (!m_framed)
                MovedTo({event.xreparent.x, event.xreparent.y});
        }
        break;
    case MapNotify:
        // Also reached when the window manager brings back an iconified window.
        m_mapped = true;
        m_dirty = true;
        if (m_focusOnMap) {
            m_focusOnMap = false;
            XSetInputFocus(x.display, m_xid, RevertToParent, CurrentTime);
        }
        if (IsTopLevel()) {
            m_minimised = false;
            // Called on every map of a top-level, the first showing included.
            m_events.OnRestored();
        }
        break;
    case UnmapNotify:
        // An unmap while the window is still meant to be shown and is not empty was not asked for
        // by Hide or SetRect, so it is taken as iconifying.
        if (IsTopLevel() && m_shown && !m_rect.IsEmpty())
            m_minimised = true; // iconified by the window manager
        m_mapped = false;
        break;
    case FocusIn:
    case FocusOut:
        // NotifyPointer events concern the window under the pointer, not a real focus change.
        if (event.xfocus.detail == NotifyPointer)
            break;
        if (m_inputContext)
            (event.type == FocusIn ? XSetICFocus : XUnsetICFocus)(m_inputContext);
        // Repaints the focused child so it can draw or drop its focus look.
        if (m_focusChild)
            m_focusChild->Invalidate();
        break;
    case KeyPress:
        HandleKeyPress(event.xkey);
        break;
    case ButtonPress:
    case ButtonRelease:
        HandleButton(event.xbutton, event.type == ButtonPress);
        break;
    case MotionNotify:
        HandleMotion(event.xmotion);
        break;
    case EnterNotify:
    case LeaveNotify:
        HandleCrossing(event.xcrossing);
        break;
    case ClientMessage:
        // WM_DELETE_WINDOW is the only protocol acted on.
        if (event.xclient.message_type == x.atoms.wmProtocols &&
            static_cast<Atom>(event.xclient.data.l[0]) == x.atoms.wmDeleteWindow)
            m_events.OnCloseRequest();
        break;
    default:
        break;
    }
}

void X11DispatchEvent(XEvent& event)
{
    X11Connection& x = X11();
    // Keyboard mapping changes belong to no window and are handled before the window lookup.
    if (event.type == MappingNotify) {
        // xdotool and layout switchers remap keys on the fly.
        XRefreshKeyboardMapping(&event.xmapping);
        return;
    }
    // Selection and hot-key events stop at their handlers when those take them; windows never see
    // them.
    if (X11HandleSelectionEvent(event) || X11HandleHotKeyEvent(event))
        return;
    auto it = x.windows.find(event.xany.window);
    if (it != x.windows.end())
        it->second->HandleEvent(event);
}

void X11PaintDirtyWindows()
{
    // Collected first because painting runs callbacks that may change the map; each window is
    // looked up again before it is painted.
    std::vector<X11Window*> dirty;
    for (auto& [xid, window] : X11().windows)
        if (window->IsDirty())
            dirty.push_back(window);
    for (X11Window* window : dirty)
        if (X11().windows.count(window->Xid()))
            window->Paint();
}

} // namespace malvory
