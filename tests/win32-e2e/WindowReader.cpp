// Reads Malvory's windows as Windows automation does: the top-levels of its window class, their instance
// property, placement and text (WM_GETTEXT), and each control's identifier (GetDlgCtrlID) and text.
// For every line "list" on standard input it writes one line per window and a line ".", in UTF-8:
//   top <handle> <instance> <visible> <left> <top> <width> <height> <text>
//   control <parent handle> <identifier> <visible> <left> <top> <width> <height> <class> <text>
// (a control's place in its parent's client area, and its window class: "Edit" for the system's text field)
// For a line "resources <path>" it writes what that executable carries, as Explorer and the loader read it:
//   resources <bitmap 143 width> <height> <icon 133: 1 or 0> <file version a.b.c.d> <product version text>
// (0 0 for a missing bitmap, "-" for a missing version).
// For a line "clip <text>" it puts the text (UTF-8, unescaped) on the clipboard, as another program's copy
// does. Texts are escaped: backslash, tab, carriage return and line feed as \\, \t, \r and \n.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <winver.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

std::string Escaped(const std::wstring& text)
{
    std::string out;
    for (char c : Utf8(text)) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

// As another process sees it: through the message, never through our own memory.
std::wstring TextOf(HWND hwnd)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length))
        return L"<no answer>";
    std::vector<wchar_t> buffer(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(hwnd, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()), SMTO_ABORTIFHUNG,
                        2000, &copied);
    return std::wstring(buffer.data(), copied);
}

std::wstring InstanceOf(HWND hwnd)
{
    const auto atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(GetPropW(hwnd, L"MalvoryInstance")));
    wchar_t name[256] = L"-";
    if (atom)
        GlobalGetAtomNameW(atom, name, 256);
    return name;
}

bool IsMalvory(HWND hwnd)
{
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return std::wstring(name) == L"Malvory";
}

BOOL CALLBACK ListControl(HWND hwnd, LPARAM)
{
    RECT place{};
    GetWindowRect(hwnd, &place);
    MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&place), 2);
    wchar_t windowClass[64] = L"-";
    GetClassNameW(hwnd, windowClass, 64);
    std::printf("control %p %d %d %ld %ld %ld %ld %s %s\n", static_cast<void*>(GetParent(hwnd)), GetDlgCtrlID(hwnd),
                IsWindowVisible(hwnd) ? 1 : 0, place.left, place.top, place.right - place.left,
                place.bottom - place.top, Escaped(windowClass).c_str(), Escaped(TextOf(hwnd)).c_str());
    return TRUE;
}

BOOL CALLBACK ListTop(HWND hwnd, LPARAM)
{
    if (!IsMalvory(hwnd))
        return TRUE;
    RECT client{};
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    std::printf("top %p %s %d %ld %ld %ld %ld %s\n", static_cast<void*>(hwnd), Escaped(InstanceOf(hwnd)).c_str(),
                IsWindowVisible(hwnd) && !IsIconic(hwnd) ? 1 : 0, origin.x, origin.y, client.right, client.bottom,
                Escaped(TextOf(hwnd)).c_str());
    EnumChildWindows(hwnd, ListControl, 0);
    return TRUE;
}

std::wstring Widen(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
    return text;
}

void ListResources(const std::wstring& path)
{
    long width = 0, height = 0;
    int icon = 0;
    if (HMODULE module =
            LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {
        if (HANDLE bitmap = LoadImageW(module, MAKEINTRESOURCEW(143), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)) {
            BITMAP info{};
            GetObjectW(bitmap, sizeof info, &info);
            width = info.bmWidth;
            height = info.bmHeight;
            DeleteObject(bitmap);
        }
        if (HANDLE loaded = LoadImageW(module, MAKEINTRESOURCEW(133), IMAGE_ICON, 32, 32, 0)) {
            icon = 1;
            DestroyIcon(static_cast<HICON>(loaded));
        }
        FreeLibrary(module);
    }
    std::string fileVersion = "-", productVersion = "-";
    DWORD ignored = 0;
    std::vector<char> block(GetFileVersionInfoSizeW(path.c_str(), &ignored));
    if (!block.empty() && GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(block.size()), block.data())) {
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT size = 0;
        if (VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &size) && fixed) {
            fileVersion = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                          std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                          std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." +
                          std::to_string(LOWORD(fixed->dwFileVersionLS));
        }
        wchar_t* text = nullptr;
        if (VerQueryValueW(block.data(), L"\\StringFileInfo\\040904B0\\ProductVersion", reinterpret_cast<void**>(&text),
                           &size) &&
            text)
            productVersion = Escaped(text);
    }
    std::printf("resources %ld %ld %d %s %s\n", width, height, icon, fileVersion.c_str(), productVersion.c_str());
}

void SetClipboard(const std::wstring& text)
{
    if (!OpenClipboard(nullptr))
        return;
    EmptyClipboard();
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t))) {
        auto* copy = static_cast<wchar_t*>(GlobalLock(memory));
        text.copy(copy, text.size());
        copy[text.size()] = L'\0';
        GlobalUnlock(memory);
        if (!SetClipboardData(CF_UNICODETEXT, memory))
            GlobalFree(memory);
    }
    CloseClipboard();
}

} // namespace

int main()
{
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == "list")
            EnumWindows(ListTop, 0);
        else if (line.rfind("resources ", 0) == 0)
            ListResources(Widen(line.substr(10)));
        else if (line.rfind("clip ", 0) == 0)
            SetClipboard(Widen(line.substr(5)));
        else if (line == "quit")
            break;
        std::printf(".\n");
        std::fflush(stdout);
    }
    return 0;
}
