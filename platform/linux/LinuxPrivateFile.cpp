/*
 * Writes a file that only its owner can read. Any old file of that name is removed, a new one is
 * created exclusively, its mode is pinned to 0600, and the given parts are written in order. On
 * any failure after creation the partial file is unlinked, so a caller finds either the whole
 * content or no file at all.
 */
#include "platform/PrivateFile.h"

#include "common/Text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace malvory {

namespace {

Error SystemError(const char* what)
{
    return Error{Error::Code::Failed, DecodeUtf8(std::string(what) + ": " + std::strerror(errno))};
}

bool WriteAll(int descriptor, std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        // A short write is no error: the span advances by what was written and the rest is
        // retried.
        const ssize_t written = write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes = bytes.subspan(static_cast<size_t>(written));
    }
    return true;
}

} // namespace

Result<std::monostate> RemovePrivateFile(const std::string& path)
{
    if (unlink(path.c_str()) != 0 && errno != ENOENT)
        return SystemError("cannot remove the old file");
    return std::monostate{};
}

Result<std::monostate> WriteFreshPrivateFile(const std::string& path,
                                             std::initializer_list<std::span<const std::uint8_t>> parts)
{
    if (auto removed = RemovePrivateFile(path); !removed)
        return removed;
    // O_EXCL with O_NOFOLLOW: a link or file planted after the removal makes the creation fail instead of
    // being written through.
    int descriptor = -1;
    do {
        descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return SystemError("cannot create the file");
    // The umask only narrows the mode; fchmod makes 0600 exact whatever it is.
    bool written = fchmod(descriptor, 0600) == 0;
    for (const auto& part : parts)
        written = written && WriteAll(descriptor, part);
    // close can report a delayed write error, so its failure also counts as a failed write.
    if (close(descriptor) != 0)
        written = false;
    if (!written) {
        const Error error = SystemError("cannot write the file");
        (void)unlink(path.c_str());
        return error;
    }
    return std::monostate{};
}

} // namespace malvory
