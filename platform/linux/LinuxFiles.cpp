#include "platform/Files.h"

#include "common/Text.h"
#include "platform/AppendFault.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace malvory {

namespace {

// O_NONBLOCK keeps open() from waiting for a writer on a FIFO; the type check right after refuses it.
int OpenRegular(const std::wstring& path, int flags, struct stat& info)
{
    const std::string name = EncodeFileName(path);
    int fd;
    do {
        fd = ::open(name.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::wstring_view PathSeparators()
{
    return L"/";
}

bool PathExists(const std::wstring& path)
{
    struct stat info;
    return ::stat(EncodeFileName(path).c_str(), &info) == 0;
}

Result<std::string> ReadRegularFile(const std::wstring& path, size_t maxBytes)
{
    struct stat info;
    const int fd = OpenRegular(path, O_RDONLY, info);
    if (fd < 0)
        return Error{Error::Code::Failed, {}};
    std::string content;
    if (info.st_size > 0 && static_cast<unsigned long long>(info.st_size) > maxBytes) {
        ::close(fd);
        return Error{Error::Code::TooLarge, {}};
    }
    content.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    // The size may change while we read (or be reported as 0, as by /proc); the cap holds either way.
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(fd);
            return Error{Error::Code::Failed, {}};
        }
        if (content.size() + static_cast<size_t>(got) > maxBytes) {
            ::close(fd);
            return Error{Error::Code::TooLarge, {}};
        }
        if (got == 0)
            break;
        content.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return content;
}

std::wstring CanonicalPath(const std::wstring& path)
{
    boost::system::error_code error;
    auto canonical = boost::filesystem::weakly_canonical(boost::filesystem::path(EncodeFileName(path)), error);
    if (error)
        return path;
    return DecodeFileName(canonical.string());
}

bool AppendToFile(const std::wstring& path, std::string_view bytes)
{
    struct stat info;
    const int fd = OpenRegular(path, O_WRONLY | O_APPEND | O_CREAT, info);
    if (fd < 0)
        return false;
    // Another appender of ours (a second copy of the program) must not grow the file between the size taken
    // here and a cut back to it.
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    const off_t sizeBefore = ::lseek(fd, 0, SEEK_END);
    // A regular file never answers EAGAIN, so the O_NONBLOCK of the open does not matter here.
    size_t written = 0;
    while (written < bytes.size() && sizeBefore >= 0) {
        const size_t wanted = std::min(bytes.size() - written, AppendFaultRoom(written));
        ssize_t result = -1;
        if (wanted == 0)
            errno = ENOSPC;
        else
            result = ::write(fd, bytes.data() + written, wanted);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0) {
            // A torn record would end what the reader takes of the file; all records after it would be lost.
            while (::ftruncate(fd, sizeBefore) != 0 && errno == EINTR) {
            }
            ::close(fd);
            return false;
        }
        written += static_cast<size_t>(result);
    }
    return ::close(fd) == 0 && sizeBefore >= 0;
}

} // namespace malvory
