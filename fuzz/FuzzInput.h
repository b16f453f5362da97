#pragma once

#include "common/Text.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace malvory::fuzz {

inline std::string_view Bytes(const std::uint8_t* data, size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// Text as a user could type it: decoded leniently so that every input reaches the code under test.
inline std::wstring Text(std::string_view bytes)
{
    return DecodeUtf8Lenient(bytes);
}

// Splits at a separator byte into at most `limit` parts.
inline std::vector<std::string_view> Parts(std::string_view bytes, char separator, size_t limit)
{
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < limit) {
        size_t at = bytes.find(separator);
        if (at == std::string_view::npos)
            break;
        parts.push_back(bytes.substr(0, at));
        bytes.remove_prefix(at + 1);
    }
    parts.push_back(bytes);
    return parts;
}

// One input saved for a reader that takes a path, in a file of this process's own; removed again when the
// input is done, so that runs leave nothing behind.
class SavedInput {
public:
    SavedInput(std::string path, std::string_view bytes) : m_path(std::move(path))
    {
        std::FILE* file = std::fopen(m_path.c_str(), "wb");
        if (!file)
            return;
        m_saved = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        m_saved = std::fclose(file) == 0 && m_saved;
    }
    ~SavedInput() { std::remove(m_path.c_str()); }
    SavedInput(const SavedInput&) = delete;
    SavedInput& operator=(const SavedInput&) = delete;

    bool Saved() const { return m_saved; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    bool m_saved = false;
};

} // namespace malvory::fuzz
