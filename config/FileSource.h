#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace malvory {

// A configuration file larger than this is not read at all: a file that big is no configuration, and
// reading it whole could exhaust memory. One load reads no more than this in all, its includes together
// with the main file, so that including one file many times costs no more than one file that big.
inline constexpr size_t kMaxConfigFileBytes = 64u << 20;

// Where configuration files come from: the disk, or an in-memory set for tests and fuzzing.
class FileSource {
public:
    virtual ~FileSource() = default;
    // Whether a file or folder exists at the path.
    virtual bool Exists(const std::wstring& path) const = 0;
    // The whole content of a readable regular file of at most maxBytes; nothing otherwise.
    virtual std::optional<std::string> Read(const std::wstring& path, size_t maxBytes) const = 0;
    // A name that is the same for every path of one file, used to cut include cycles.
    virtual std::wstring Identity(const std::wstring& path) const = 0;
};

const FileSource& DiskFiles();

} // namespace malvory
