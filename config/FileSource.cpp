/*
 * Supplies one shared disk-backed FileSource that forwards existence checks, reads and canonical
 * identities to the platform file helpers.
 */
#include "config/FileSource.h"

#include "platform/Files.h"

#include <algorithm>
#include <utility>

namespace malvory {

namespace {

class DiskFileSource final : public FileSource {
public:
    bool Exists(const std::wstring& path) const override { return PathExists(path); }

    std::optional<std::string> Read(const std::wstring& path, size_t maxBytes) const override
    {
        // A larger maxBytes from the caller is cut to kMaxConfigFileBytes, so no read from disk
        // goes past the global cap.
        auto content = ReadRegularFile(path, std::min(maxBytes, kMaxConfigFileBytes));
        if (!content)
            return std::nullopt;
        return std::move(*content);
    }

    std::wstring Identity(const std::wstring& path) const override { return CanonicalPath(path); }
};

} // namespace

const FileSource& DiskFiles()
{
    static DiskFileSource source;
    return source;
}

} // namespace malvory
