// The user's folders on Windows. The program ships as a folder with its conf/ beside it; unpacked where the user
// cannot write (Program Files), or started without its conf/, its configuration lives in %APPDATA%\Malvory.
#include "platform/UserFolders.h"

#include <windows.h>

#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <filesystem>
#include <random>
#include <system_error>

namespace malvory {

namespace fs = std::filesystem;

namespace {

std::wstring Environment(const wchar_t* name)
{
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0)
        return {};
    std::wstring value(size, L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), size));
    return value;
}

bool IsRealFolder(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
}

std::wstring KnownRoamingFolder()
{
    PWSTR folder = nullptr;
    std::wstring path;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &folder)))
        path = folder;
    CoTaskMemFree(folder);
    return fs::path(path).is_absolute() ? path : std::wstring();
}

} // namespace

// %APPDATA% as the environment gives it (as $XDG_CONFIG_HOME on Linux, it may point elsewhere), else where the
// system keeps the roaming application data.
std::wstring UserConfigHome()
{
    const std::wstring appData = Environment(L"APPDATA");
    return fs::path(appData).is_absolute() ? appData : KnownRoamingFolder();
}

InstalledLayout SystemInstalledLayout()
{
    return {L"Malvory/", true};
}

// Access lists, a read-only medium and the like are all answered by the attempt itself: a file that goes again
// when closed.
bool CanWriteInFolder(const std::wstring& path)
{
    std::random_device random;
    const fs::path probe = fs::path(path) / (L".malvory-probe-" + std::to_wstring(random()));
    const HANDLE file =
        CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

// Windows has no per-session runtime folder; the caller makes a temporary one instead.
std::wstring UserRuntimeFolder()
{
    return {};
}

// The user's profile folders are already private to the user, so a folder below them needs no access list.
bool MakePrivateFolder(const std::wstring& path)
{
    std::error_code error;
    fs::create_directories(path, error);
    return IsRealFolder(path);
}

std::wstring MakeTemporaryFolder()
{
    std::error_code error;
    const fs::path base = fs::temp_directory_path(error);
    if (error)
        return {};
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path candidate = base / (L"malvory-" + std::to_wstring(random()));
        if (fs::create_directory(candidate, error))
            return candidate.wstring();
    }
    return {};
}

bool CopyMissingFiles(const std::wstring& from, const std::wstring& to)
{
    std::error_code error;
    fs::recursive_directory_iterator entries(from, error);
    if (error)
        return false;
    for (const fs::directory_entry& entry : entries) {
        if (!entry.is_regular_file(error) || entry.is_symlink(error))
            continue;
        const fs::path target = fs::path(to) / fs::relative(entry.path(), from, error);
        if (error || fs::exists(fs::symlink_status(target, error)))
            continue;
        fs::create_directories(target.parent_path(), error);
        fs::copy_file(entry.path(), target, fs::copy_options::skip_existing, error);
    }
    return true;
}

bool MoveWorkingFolder(const std::wstring& path)
{
    std::error_code error;
    fs::current_path(path, error);
    return !error;
}

void RemoveEmptyFolder(const std::wstring& path)
{
    std::error_code error;
    if (fs::is_empty(path, error) && !error)
        fs::remove(path, error);
}

} // namespace malvory
