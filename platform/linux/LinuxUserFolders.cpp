/*
 * Locates and prepares the user's folders: the configuration home, a private runtime folder,
 * temporary and private folders, and copies of sample files. MoveWorkingFolder records the folder
 * that was current before it changes directory, and StartFolder hands that folder to spawned
 * programs; both globals are written only in MoveWorkingFolder. Folders are created with mode 0700
 * and files with 0600, and the ownership checks use lstat so that links are not followed.
 */
#include "platform/UserFolders.h"

#include "common/Text.h"
#include "platform/linux/LinuxStartFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace malvory {

namespace {

std::string g_startFolder;
bool g_moved = false;

// Only absolute values count; an unset, empty or relative variable gives an empty string, which
// callers take as absent.
std::string AbsoluteVariable(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || value[0] != '/')
        return {};
    return value;
}

bool IsOwnFolder(const std::string& path)
{
    struct stat info;
    // lstat makes a link to a folder fail the check, and the owner must be the effective user.
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

// Opens a file for writing only if nothing of its name exists; never follows a link.
int CreateNew(const std::string& path, mode_t mode)
{
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool CopyInto(const std::filesystem::path& source, const std::string& target)
{
    std::error_code error;
    const auto status = std::filesystem::symlink_status(source, error);
    // symlink_status rejects links and special files, so only a regular file at that exact name is
    // copied.
    if (error || !std::filesystem::is_regular_file(status))
        return false;
    int in;
    do {
        in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (in < 0 && errno == EINTR);
    if (in < 0)
        return false;
    // CreateNew fails on an existing target, so a file the user already has is never overwritten.
    const int out = CreateNew(target, 0600);
    if (out < 0) {
        ::close(in);
        return false;
    }
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0) {
                ok = false;
                break;
            }
            done += put;
        }
        if (!ok)
            break;
    }
    ::close(in);
    if (::close(out) != 0)
        ok = false;
    // A half-written copy would be read as the whole configuration at the next start.
    if (!ok)
        ::unlink(target.c_str());
    return ok;
}

} // namespace

const char* StartFolder()
{
    return g_moved ? g_startFolder.c_str() : nullptr;
}

std::wstring UserConfigHome()
{
    const std::string configured = AbsoluteVariable("XDG_CONFIG_HOME");
    if (!configured.empty())
        return DecodeFileName(configured);
    const std::string home = AbsoluteVariable("HOME");
    return home.empty() ? std::wstring() : DecodeFileName(home + "/.config");
}

// A package installs the sample into its share folder; a conf/ beside the executable is a portable copy's own.
InstalledLayout SystemInstalledLayout()
{
    return {L"malvory/", false};
}

bool CanWriteInFolder(const std::wstring& path)
{
    const std::string name = EncodeFileName(path);
    // AT_EACCESS checks with the effective ids; both write and search permission are needed to
    // create entries in the folder.
    return !name.empty() && ::faccessat(AT_FDCWD, name.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

std::wstring UserRuntimeFolder()
{
    std::string path = AbsoluteVariable("XDG_RUNTIME_DIR");
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    // A folder others can enter or write to (a shared 1777 one, say) would let them take the socket's name or
    // plant files among the working files.
    struct stat info;
    // The mode must be exactly 0700: a folder with 0750 or 1777 gives empty, as does a link or a
    // folder owned by another user.
    if (path.empty() || ::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & 07777) != 0700)
        return {};
    return DecodeFileName(path);
}

bool MakePrivateFolder(const std::wstring& path)
{
    const std::string name = EncodeFileName(path);
    if (name.empty())
        return false;
    // Parents first, each with the same private mode, as the base-directory rules ask for new folders.
    for (size_t slash = name.find('/', 1); slash != std::string::npos; slash = name.find('/', slash + 1))
        ::mkdir(name.substr(0, slash).c_str(), 0700);
    ::mkdir(name.c_str(), 0700);
    std::string trimmed = name;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    return IsOwnFolder(trimmed);
}

std::wstring MakeTemporaryFolder()
{
    std::string base = AbsoluteVariable("TMPDIR");
    if (base.empty())
        base = "/tmp";
    // mkdtemp replaces the six X characters with unique ones and creates the folder with mode
    // 0700.
    std::string pattern = base + "/malvory-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return {};
    return DecodeFileName(pattern);
}

bool CopyMissingFiles(const std::wstring& from, const std::wstring& to)
{
    const std::filesystem::path source(EncodeFileName(from));
    const std::string target = EncodeFileName(to);
    std::error_code error;
    std::filesystem::recursive_directory_iterator walk(source, error);
    if (error)
        return false;
    // An iteration error stops the walk with false, but files that fail to copy, including ones
    // already present, are skipped silently.
    for (const std::filesystem::recursive_directory_iterator end; walk != end; walk.increment(error)) {
        if (error)
            return false;
        const std::filesystem::path relative = walk->path().lexically_relative(source);
        const std::string destination = target + "/" + relative.string();
        if (walk->is_directory(error)) {
            ::mkdir(destination.c_str(), 0700);
            continue;
        }
        CopyInto(walk->path(), destination);
    }
    return true;
}

bool MoveWorkingFolder(const std::wstring& path)
{
    std::string current(4096, '\0');
    while (!::getcwd(current.data(), current.size())) {
        // getcwd fails with ERANGE when the buffer is too short. The buffer doubles from 4096 up
        // to 2 MiB, and any other failure leaves the start folder unrecorded.
        if (errno != ERANGE || current.size() > (1u << 20)) {
            current.clear();
            break;
        }
        current.resize(current.size() * 2);
    }
    // The move still happens when the current folder could not be read; StartFolder then stays
    // null.
    if (::chdir(EncodeFileName(path).c_str()) != 0)
        return false;
    if (!current.empty()) {
        current.resize(std::char_traits<char>::length(current.c_str()));
        g_startFolder = current;
        g_moved = true;
    }
    return true;
}

void RemoveEmptyFolder(const std::wstring& path)
{
    ::rmdir(EncodeFileName(path).c_str());
}

} // namespace malvory
