#pragma once

// UTF-8 and the code units of the text in memory, written once for both widths of a character: with 16-bit
// units (wchar_t on Windows, char16_t) a character above U+FFFF is a surrogate pair, with 32-bit units
// (wchar_t on Linux) it is one unit. A pair is never split and never turns into U+FFFD.

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace malvory {

constexpr bool IsHighSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

constexpr bool IsLowSurrogate(char32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Whether a pair starts at `index`: a high surrogate followed by a low one.
template <typename Char> bool IsSurrogatePairAt(std::basic_string_view<Char> text, size_t index)
{
    return index + 1 < text.size() && IsHighSurrogate(static_cast<char32_t>(text[index])) &&
           IsLowSurrogate(static_cast<char32_t>(text[index + 1]));
}

// The index after the character that starts at `index`; the size at or past the end.
template <typename Char> size_t NextCharacter(std::basic_string_view<Char> text, size_t index)
{
    if (index >= text.size())
        return text.size();
    return IsSurrogatePairAt(text, index) ? index + 2 : index + 1;
}

// The index of the character that ends at `index`; 0 at the start.
template <typename Char> size_t PreviousCharacter(std::basic_string_view<Char> text, size_t index)
{
    if (index > text.size())
        index = text.size();
    if (index == 0)
        return 0;
    return index >= 2 && IsSurrogatePairAt(text, index - 2) ? index - 2 : index - 1;
}

// `index` (at most the size), moved back to the start of a pair that it would cut.
template <typename Char> size_t CharacterStart(std::basic_string_view<Char> text, size_t index)
{
    if (index >= text.size())
        return text.size();
    return index > 0 && IsSurrogatePairAt(text, index - 1) ? index - 1 : index;
}

// What becomes of bytes that start no valid UTF-8 sequence.
enum class InvalidBytes {
    Stop,    // decoding ends there
    Replace, // each becomes U+FFFD
    Escape,  // each becomes the unpaired low surrogate U+DC00 + byte (U+DC80-U+DCFF)
};

template <typename Char>
std::basic_string<Char> DecodeUtf8Units(std::string_view bytes, InvalidBytes invalid, bool* complete)
{
    // No sequence gives more units than it has bytes.
    std::basic_string<Char> text(bytes.size(), Char{});
    Char* out = text.data();
    size_t count = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    size_t i = 0;
    while (i < size) {
        const unsigned char lead = data[i];
        if (lead < 0x80) {
            out[count++] = static_cast<Char>(lead);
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
            const unsigned char next = data[i + k];
            if ((next & 0xC0) != 0x80)
                valid = false;
            else
                value = (value << 6) | (next & 0x3F);
        }
        if (!valid || value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            if (invalid == InvalidBytes::Stop)
                break;
            out[count++] = static_cast<Char>(invalid == InvalidBytes::Escape ? 0xDC00 + lead : 0xFFFD);
            ++i;
            continue;
        }
        if (sizeof(Char) == 2 && value > 0xFFFF) {
            out[count++] = static_cast<Char>(0xD800 + ((value - 0x10000) >> 10));
            out[count++] = static_cast<Char>(0xDC00 + ((value - 0x10000) & 0x3FF));
        } else {
            out[count++] = static_cast<Char>(value);
        }
        i += length;
    }
    text.resize(count);
    if (complete)
        *complete = (i == size);
    return text;
}

// What becomes of the escapes that InvalidBytes::Escape makes.
enum class EscapedBytes {
    Replace, // U+FFFD, as any other unpaired surrogate
    Restore, // the byte they stand for
};

// Unpaired surrogates and values above U+10FFFF become U+FFFD. Pairs are read as pairs where units are
// 16 bits; 32-bit units hold whole characters, so a surrogate there is always unpaired.
template <typename Char> std::string EncodeUtf8Units(std::basic_string_view<Char> text, EscapedBytes escaped)
{
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) {
        auto value = static_cast<char32_t>(text[i]);
        if (sizeof(Char) == 2 && IsSurrogatePairAt(text, i)) {
            value = 0x10000 + ((value - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            ++i;
        } else if (escaped == EscapedBytes::Restore && value >= 0xDC80 && value <= 0xDCFF) {
            bytes.push_back(static_cast<char>(value - 0xDC00));
            continue;
        } else if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            value = 0xFFFD;
        }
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

// Orders as UTF-16 code units do. With 32-bit units a character above U+FFFF is one unit, which UTF-16 would
// write as a pair (0xD800-0xDFFF), before U+E000-U+FFFF; with 16-bit units the pair is already there.
template <typename Char> bool Utf16CodeUnitsLess(std::basic_string_view<Char> left, std::basic_string_view<Char> right)
{
    auto weight = [](Char unit) {
        const auto value = static_cast<char32_t>(unit);
        return (value >= 0xE000 && value <= 0xFFFF) ? value + 0x200000 : value;
    };
    const size_t common = left.size() < right.size() ? left.size() : right.size();
    size_t i = 0;
    // Keys share long prefixes; skip equal stretches four units at a time.
    while (i + 4 <= common && std::memcmp(left.data() + i, right.data() + i, 4 * sizeof(Char)) == 0)
        i += 4;
    for (; i < common; ++i) {
        if (left[i] != right[i])
            return weight(left[i]) < weight(right[i]);
    }
    return left.size() < right.size();
}

} // namespace malvory
