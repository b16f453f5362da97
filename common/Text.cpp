#include "common/Text.h"

#include <algorithm>

namespace malvory {

std::wstring FoldCase(std::wstring_view text)
{
    std::wstring folded(text);
    for (auto& character : folded)
        character = FoldCharacter(character);
    return folded;
}

bool IsWhiteSpace(wchar_t character)
{
    // Fixed here rather than asked of iswspace(), whose answer depends on the user's locale.
    switch (character) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
    case 0x1680: case 0x2028: case 0x2029: case 0x205F: case 0x3000:
        return true;
    default:
        return (character >= 0x2000 && character <= 0x2006) || (character >= 0x2008 && character <= 0x200A);
    }
}

std::wstring_view TrimView(std::wstring_view text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (end > begin && IsWhiteSpace(text[end - 1]))
        --end;
    while (begin < end && IsWhiteSpace(text[begin]))
        ++begin;
    return text.substr(begin, end - begin);
}

std::wstring Trim(std::wstring_view text)
{
    return std::wstring(TrimView(text));
}

std::wstring ReplaceAll(std::wstring_view text, std::wstring_view from, std::wstring_view to)
{
    if (from.empty())
        return std::wstring(text);
    std::wstring result;
    result.reserve(text.size());
    size_t position = 0;
    for (;;) {
        size_t found = text.find(from, position);
        if (found == std::wstring_view::npos)
            break;
        result.append(text.substr(position, found - position));
        result.append(to);
        position = found + from.size();
    }
    result.append(text.substr(position));
    return result;
}

std::vector<std::wstring> Split(std::wstring_view text, wchar_t separator)
{
    std::vector<std::wstring> parts;
    size_t position = 0;
    for (;;) {
        size_t found = text.find(separator, position);
        if (found == std::wstring_view::npos) {
            parts.emplace_back(text.substr(position));
            return parts;
        }
        parts.emplace_back(text.substr(position, found - position));
        position = found + 1;
    }
}

std::wstring FillPlaceholder(std::wstring_view text, std::wstring_view argument)
{
    return ReplaceAll(text, L"%01", argument);
}

namespace {

enum class InvalidBytes { Stop, Replace, Escape };

std::wstring Decode(std::string_view bytes, InvalidBytes invalid, bool* complete)
{
    std::wstring text(bytes.size(), L'\0');
    wchar_t* out = text.data();
    size_t count = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    size_t i = 0;
    while (i < size) {
        unsigned char lead = data[i];
        if (lead < 0x80) {
            out[count++] = static_cast<wchar_t>(lead);
            ++i;
            continue;
        }
        int length;
        char32_t value;
        char32_t minimum;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, value = lead & 0x1F, minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, value = lead & 0x0F, minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, value = lead & 0x07, minimum = 0x10000;
        } else {
            length = 0, value = 0, minimum = 0;
        }
        bool valid = length > 0 && i + length <= size;
        for (int k = 1; valid && k < length; ++k) {
            unsigned char next = data[i + k];
            if ((next & 0xC0) != 0x80)
                valid = false;
            else
                value = (value << 6) | (next & 0x3F);
        }
        if (!valid || value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            if (invalid == InvalidBytes::Stop)
                break;
            // A byte of a file name that is no UTF-8 lives on as an unpaired low surrogate, U+DC80-U+DCFF.
            out[count++] = invalid == InvalidBytes::Escape ? static_cast<wchar_t>(0xDC00 + lead) : L'\uFFFD';
            ++i;
            continue;
        }
        out[count++] = static_cast<wchar_t>(value);
        i += length;
    }
    text.resize(count);
    if (complete)
        *complete = (i == size);
    return text;
}

} // namespace

std::wstring DecodeUtf8(std::string_view bytes, bool* complete)
{
    return Decode(bytes, InvalidBytes::Stop, complete);
}

std::wstring DecodeUtf8Lenient(std::string_view bytes)
{
    return Decode(bytes, InvalidBytes::Replace, nullptr);
}

namespace {

enum class EscapedBytes { Replace, Restore };

std::string Encode(std::wstring_view text, EscapedBytes escaped)
{
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (wchar_t character : text) {
        auto value = static_cast<char32_t>(character);
        if (escaped == EscapedBytes::Restore && value >= 0xDC80 && value <= 0xDCFF) {
            bytes.push_back(static_cast<char>(value - 0xDC00));
            continue;
        }
        if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            value = 0xFFFD;
        if (value < 0x80) {
            bytes.push_back(static_cast<char>(value));
        } else if (value < 0x800) {
            bytes.push_back(static_cast<char>(0xC0 | (value >> 6)));
            bytes.push_back(static_cast<char>(0x80 | (value & 0x3F)));
        } else if (value < 0x10000) {
            bytes.push_back(static_cast<char>(0xE0 | (value >> 12)));
            bytes.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (value & 0x3F)));
        } else {
            bytes.push_back(static_cast<char>(0xF0 | (value >> 18)));
            bytes.push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (value & 0x3F)));
        }
    }
    return bytes;
}

} // namespace

std::string EncodeUtf8(std::wstring_view text)
{
    return Encode(text, EscapedBytes::Replace);
}

std::wstring DecodeFileName(std::string_view bytes)
{
    return Decode(bytes, InvalidBytes::Escape, nullptr);
}

std::string EncodeFileName(std::wstring_view name)
{
    return Encode(name, EscapedBytes::Restore);
}

} // namespace malvory
