// The user's folders on Windows. The program ships as a folder with its conf/ beside it, so these serve only a
// copy started without one: its configuration then lives in %APPDATA%\malvory.
#include "platform/UserFolders.h"

#include <windows.h>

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

} // namespace

std::wstring UserConfigHome()
{
    const std::wstring appData = Environment(L"APPDATA");
    return fs::path(appData).is_absolute() ? appData : std::wstring();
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
