#include "platform/win32/Win32TextField.h"

#include "common/Text.h"
#include "platform/win32/Win32Input.h"
#include "platform/win32/Win32Painter.h"
#include "platform/win32/Win32Window.h"

#include <algorithm>
#include <cwctype>
#include <string>

namespace malvory {

namespace {

// The class's own procedure, the same for every EDIT of the process. It stays reachable after the field lets go of
// its native window, which the system still sends the last messages of its destruction.
WNDPROC g_editProcedure = nullptr;

// Ctrl+Backspace: Windows gives DEL, which the EDIT would insert as a character; Wine gives Backspace with Ctrl
// held, which the EDIT ignores.
bool IsCtrlBackspace(UINT message, WPARAM unit)
{
    return message == WM_CHAR && (unit == 0x7F || (unit == VK_BACK && GetKeyState(VK_CONTROL) < 0));
}

LRESULT CALLBACK FieldProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (auto* field = reinterpret_cast<Win32TextField*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
        return field->HandleMessage(hwnd, message, wParam, lParam);
    return CallWindowProcW(g_editProcedure, hwnd, message, wParam, lParam);
}

// Messages after which the EDIT may have drawn straight onto the screen, as Windows' own does for typing and
// selecting: without its hollow brush filling anything, old pixels would stay, so a whole paint follows.
bool MayHaveDrawn(HWND hwnd, UINT message)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_COMPOSITION:
    case WM_IME_ENDCOMPOSITION:
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
    case EM_SETSEL:
    case EM_REPLACESEL:
    case EM_SCROLLCARET:
    case WM_SETTEXT:
    case WM_SETFONT:
    case WM_HSCROLL:
    case WM_TIMER:
    case WM_CONTEXTMENU:
        return true;
    case WM_MOUSEMOVE:
        return GetCapture() == hwnd; // selecting with the button held
    default:
        return false;
    }
}

bool IsBlank(wchar_t c)
{
    return std::iswspace(c) != 0;
}

bool IsWordCharacter(wchar_t c)
{
    return IsCharAlphaNumericW(c) || c == L'_';
}

} // namespace

size_t Win32PreviousWordStart(std::wstring_view text, size_t caret)
{
    size_t position = std::min(caret, text.size());
    while (position > 0 && IsBlank(text[position - 1]))
        --position;
    if (position == 0)
        return 0;
    const bool word = IsWordCharacter(text[position - 1]);
    while (position > 0 && !IsBlank(text[position - 1]) && IsWordCharacter(text[position - 1]) == word)
        --position;
    return position;
}

Win32TextField::Win32TextField(Win32Window& window, HWND hwnd, TextFieldEvents& events)
    : m_window(window), m_events(events)
{
    window.m_hwnd = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    const auto previous =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FieldProcedure)));
    if (!g_editProcedure)
        g_editProcedure = previous;
    // Typing and pasting stop where the drawn fields stop.
    SendMessageW(hwnd, EM_SETLIMITTEXT, kMaxPhraseLength, 0);
}

Win32TextField::~Win32TextField()
{
    if (m_fillBrush)
        DeleteObject(m_fillBrush);
}

HWND Win32TextField::Handle() const
{
    return m_window.m_hwnd;
}

LRESULT Win32TextField::CallEdit(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcW(g_editProcedure, hwnd, message, wParam, lParam);
}

template <typename Handler> void Win32TextField::Deliver(UINT message, WPARAM wParam, LPARAM lParam, Handler handler)
{
    // A handler that runs a loop of its own may receive deliveries inside this one.
    const std::optional<Delivery> outer = m_delivery;
    m_delivery = Delivery{message, wParam, lParam, false};
    handler();
    m_delivery = outer;
}

void Win32TextField::PassOn()
{
    HWND hwnd = Handle();
    if (!m_delivery || m_delivery->passedOn || !hwnd)
        return;
    m_delivery->passedOn = true;
    const Delivery delivery = *m_delivery;
    if (IsCtrlBackspace(delivery.message, delivery.wParam))
        DeleteWordBackward();
    else if (delivery.message == WM_CHAR && delivery.wParam == kCharSelectAll)
        SendMessageW(hwnd, EM_SETSEL, 0, -1); // not every EDIT selects all for Ctrl+A
    else
        CallEdit(hwnd, delivery.message, delivery.wParam, delivery.lParam);
    ReadText();
    // The second half of a typed pair is still to come.
    if (!(delivery.message == WM_CHAR && IsHighSurrogate(static_cast<char32_t>(delivery.wParam))))
        DropHalfPairAtLimit();
    InvalidateRect(hwnd, nullptr, FALSE);
}

void Win32TextField::DropHalfPairAtLimit()
{
    // The EDIT cuts what it inserts at its limit by code units: the last unit it took, just before the caret,
    // may be the first half of a pair whose second half it refused.
    const std::wstring_view text = m_window.m_text;
    if (text.size() < kMaxPhraseLength)
        return;
    HWND hwnd = Handle();
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    if (end == 0 || end > text.size() || !IsHighSurrogate(static_cast<char32_t>(text[end - 1])) ||
        IsSurrogatePairAt(text, end - 1))
        return;
    SendMessageW(hwnd, EM_SETSEL, end - 1, end);
    SendMessageW(hwnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
    ReadText();
}

void Win32TextField::DeleteWordBackward()
{
    HWND hwnd = Handle();
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    if (start == end) {
        ReadText();
        start = static_cast<DWORD>(Win32PreviousWordStart(m_window.m_text, end));
        SendMessageW(hwnd, EM_SETSEL, start, end);
    }
    // As one step that Ctrl+Z takes back.
    SendMessageW(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L""));
}

void Win32TextField::MoveCaretToEnd()
{
    HWND hwnd = Handle();
    if (!hwnd)
        return;
    const int end = GetWindowTextLengthW(hwnd);
    SendMessageW(hwnd, EM_SETSEL, end, end);
    SendMessageW(hwnd, EM_SCROLLCARET, 0, 0);
}

void Win32TextField::SetFont(const Font& font)
{
    HWND hwnd = Handle();
    if (!hwnd)
        return;
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(Win32FontOf(font)), TRUE);
    // The drawn fields put the first character at the left edge; the EDIT would keep the font's own margins.
    SendMessageW(hwnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, 0));
}

void Win32TextField::ReadText()
{
    HWND hwnd = Handle();
    if (!hwnd)
        return;
    const int length = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(hwnd, text.data(), length + 1);
    text.resize(static_cast<size_t>(std::max(copied, 0)));
    m_window.m_text = std::move(text);
}

HBRUSH Win32TextField::PrepareColours(HDC context)
{
    const TextFieldColours colours = m_events.FieldColours();
    SetTextColor(context, Win32ColourOf(colours.text));
    if (colours.textBackground) {
        SetBkMode(context, OPAQUE);
        SetBkColor(context, Win32ColourOf(*colours.textBackground));
    } else {
        SetBkMode(context, TRANSPARENT);
    }
    if (!colours.fill)
        return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    if (!m_fillBrush || m_fillColour != *colours.fill) {
        if (m_fillBrush)
            DeleteObject(m_fillBrush);
        m_fillBrush = CreateSolidBrush(Win32ColourOf(*colours.fill));
        m_fillColour = *colours.fill;
    }
    return m_fillBrush;
}

void Win32TextField::Paint(HWND hwnd)
{
    m_window.PaintBuffered(hwnd, [this, hwnd](Win32Painter& painter) {
        // Given a device context, the EDIT draws into it whole and leaves the paint to us.
        CallEdit(hwnd, WM_PAINT, reinterpret_cast<WPARAM>(painter.Context()), 0);
    });
}

LRESULT Win32TextField::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE:
        // Every key, Enter and Tab included, is the field's rather than a dialogue's.
        return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS;
    case WM_KEYDOWN: {
        const KeyEvent key = Win32KeyOf(static_cast<unsigned>(wParam), Win32CurrentModifiers());
        if (key.key == Key::Other)
            break; // keys of characters come back as WM_CHAR; the rest are the EDIT's
        Deliver(message, wParam, lParam, [this, key] { m_window.m_events.OnKeyDown(key); });
        return 0;
    }
    case WM_CHAR:
    case WM_IME_CHAR:
        if (const wchar_t character = Win32CharacterOf(static_cast<wchar_t>(wParam)))
            Deliver(message, wParam, lParam, [this, character] { m_window.m_events.OnChar(character); });
        return 0;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1; // the paint draws the background with the text
    case WM_NCDESTROY:
        // The parent's destruction took the field with it; the window object outlives its native window.
        m_window.m_hwnd = nullptr;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        return CallEdit(hwnd, message, wParam, lParam);
    default:
        break;
    }
    const LRESULT result = CallEdit(hwnd, message, wParam, lParam);
    if (message == WM_SETFOCUS)
        m_window.NoteSystemFocus();
    else if (message == WM_SETTEXT)
        ReadText();
    if (MayHaveDrawn(hwnd, message))
        InvalidateRect(hwnd, nullptr, FALSE);
    return result;
}

} // namespace malvory
