#include "platform/FileChooser.h"

#include "platform/EventLoop.h"
#include "platform/win32/Win32Connection.h"

#include <commdlg.h>
#include <objbase.h>
#include <thread>
#include <vector>

namespace malvory {

namespace {

// Each entry: the description, its pattern; the list ends with an empty entry.
constexpr wchar_t kFilter[] = L"All Files (*.*)\0*.*\0";
constexpr DWORD kFileNameUnits = 32768;

} // namespace

void ChooseFileAsync(std::function<void(const std::wstring& path)> onChosen)
{
    std::thread([onChosen = std::move(onChosen)] {
        // The explorer-style dialogue hosts shell objects, which want a single-threaded apartment.
        const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        std::vector<wchar_t> fileName(kFileNameUnits, L'\0');
        wcscpy(fileName.data(), L"*.*");
        OPENFILENAMEW dialogue{};
        dialogue.lStructSize = sizeof dialogue;
        dialogue.hwndOwner = nullptr;
        dialogue.lpstrFilter = kFilter;
        dialogue.nFilterIndex = 1;
        dialogue.lpstrFile = fileName.data();
        dialogue.nMaxFile = kFileNameUnits;
        dialogue.lpstrDefExt = L"*";
        dialogue.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
        // The dialogue may leave the process in the folder it showed last, and OFN_NOCHANGEDIR is documented
        // as ineffective here: working files and relative lookups would move there.
        std::vector<wchar_t> folder(GetCurrentDirectoryW(0, nullptr) + 1, L'\0');
        const bool hasFolder = GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()) != 0;
        const BOOL confirmed = GetOpenFileNameW(&dialogue);
        if (hasFolder)
            SetCurrentDirectoryW(folder.data());
        if (confirmed) {
            std::wstring path(fileName.data());
            const DWORD attributes = GetFileAttributesW(path.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
                EventLoop::Post([onChosen, path] { onChosen(path); });
        }
        if (SUCCEEDED(com))
            CoUninitialize();
    }).detach();
}

} // namespace malvory
