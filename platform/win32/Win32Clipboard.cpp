#include "platform/Clipboard.h"

#include "platform/Window.h"
#include "platform/win32/Win32Connection.h"

#include <cstring>

namespace malvory {

namespace {

constexpr int kOpenAttempts = 10;

// Windows has no primary selection; the program keeps its own, so selecting and middle-click pasting work
// inside it.
std::optional<std::wstring>& Primary()
{
    static std::optional<std::wstring> primary;
    return primary;
}

// Another program may hold the clipboard open for a moment.
bool OpenClipboardOf(HWND owner)
{
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        if (OpenClipboard(owner))
            return true;
        Sleep(10);
    }
    return false;
}

} // namespace

void SetSelectionText(Window& owner, Selection selection, const std::wstring& text)
{
    if (selection == Selection::Primary) {
        Primary() = text;
        return;
    }
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory)
        return;
    if (void* data = GlobalLock(memory)) {
        std::memcpy(data, text.c_str(), bytes);
        GlobalUnlock(memory);
    }
    if (!OpenClipboardOf(Win32HandleOf(owner))) {
        GlobalFree(memory);
        return;
    }
    EmptyClipboard();
    // The clipboard owns the memory once it is accepted.
    if (!SetClipboardData(CF_UNICODETEXT, memory))
        GlobalFree(memory);
    CloseClipboard();
}

std::optional<std::wstring> ReadSelectionText(Window& requestor, Selection selection)
{
    if (selection == Selection::Primary)
        return Primary();
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboardOf(Win32HandleOf(requestor)))
        return std::nullopt;
    std::optional<std::wstring> text;
    if (HANDLE memory = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* data = static_cast<const wchar_t*>(GlobalLock(memory))) {
            // The size bounds the read: a clipboard text need not end where its memory does.
            const size_t units = GlobalSize(memory) / sizeof(wchar_t);
            text = std::wstring(data, wcsnlen(data, units));
            GlobalUnlock(memory);
        }
    }
    CloseClipboard();
    return text;
}

} // namespace malvory
