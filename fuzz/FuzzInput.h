#pragma once

#include "common/Text.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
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

} // namespace malvory::fuzz
