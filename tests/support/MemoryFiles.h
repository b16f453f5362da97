/*
 * Stands in for the configuration folder with a map from path to UTF-8 content that tests fill
 * directly; each path is its own identity.
 */
#pragma once

#include "config/FileSource.h"

#include <map>
#include <string>

namespace malvory::test {

// An in-memory configuration folder: path → UTF-8 content.
class MemoryFiles final : public FileSource {
public:
    std::map<std::wstring, std::string> files;

    bool Exists(const std::wstring& path) const override { return files.count(path) != 0; }
    std::optional<std::string> Read(const std::wstring& path, size_t maxBytes) const override
    {
        auto found = files.find(path);
        // A file longer than maxBytes reads as absent, just like a missing one; content of exactly
        // maxBytes is still returned.
        if (found == files.end() || found->second.size() > maxBytes)
            return std::nullopt;
        return found->second;
    }
    std::wstring Identity(const std::wstring& path) const override { return path; }
};

} // namespace malvory::test
