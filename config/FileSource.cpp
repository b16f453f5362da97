#include "config/FileSource.h"

#include "common/Text.h"

#include <boost/filesystem.hpp>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace malvory {

namespace {

class DiskFileSource final : public FileSource {
public:
    bool Exists(const std::wstring& path) const override
    {
        struct stat info;
        return ::stat(EncodeUtf8(path).c_str(), &info) == 0;
    }

    std::optional<std::string> Read(const std::wstring& path) const override
    {
        int fd;
        do {
            fd = ::open(EncodeUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0)
            return std::nullopt;
        std::string content;
        struct stat info;
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
            content.reserve(static_cast<size_t>(info.st_size));
        char buffer[65536];
        for (;;) {
            ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                ::close(fd);
                return std::nullopt;
            }
            if (got == 0)
                break;
            content.append(buffer, static_cast<size_t>(got));
        }
        ::close(fd);
        return content;
    }

    std::wstring Identity(const std::wstring& path) const override
    {
        boost::system::error_code error;
        auto canonical = boost::filesystem::weakly_canonical(boost::filesystem::path(EncodeUtf8(path)), error);
        if (error)
            return path;
        return DecodeUtf8(canonical.string());
    }
};

} // namespace

const FileSource& DiskFiles()
{
    static DiskFileSource source;
    return source;
}

} // namespace malvory
