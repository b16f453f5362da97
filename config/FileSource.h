#pragma once

#include <optional>
#include <string>

namespace malvory {

// Where configuration files come from: the disk, or an in-memory set for tests and fuzzing.
class FileSource {
public:
    virtual ~FileSource() = default;
    // Whether a file or folder exists at the path.
    virtual bool Exists(const std::wstring& path) const = 0;
    // The whole content of a readable file; nothing when it cannot be opened or read.
    virtual std::optional<std::string> Read(const std::wstring& path) const = 0;
    // A name that is the same for every path of one file, used to cut include cycles.
    virtual std::wstring Identity(const std::wstring& path) const = 0;
};

const FileSource& DiskFiles();

} // namespace malvory
