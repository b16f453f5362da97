/*
 * Text helpers built in layers: Trim copies TrimView, which rests on a fixed white-space test, and
 * FillPlaceholder is ReplaceAll with the reply token. The codec functions only pick a policy for
 * the shared templates of TextCodec.h, and DecodeFileName with EncodeFileName is the pair that
 * round-trips bytes exactly.
 */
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
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        // 0x2007 is left out as a no-break space, as are 0xA0 and 0x202F, which are not listed.
        return (character >= 0x2000 && character <= 0x2006) || (character >= 0x2008 && character <= 0x200A);
    }
}

std::wstring_view TrimView(std::wstring_view text)
{
    size_t begin = 0;
    size_t end = text.size();
    // Both loops stop at begin == end, so all-white text gives an empty view; "  a " ends with
    // begin 2 and end 3, giving "a".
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
    // An empty pattern is found at every position without advancing, so the text comes back
    // unchanged.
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
        // Resuming after the whole match keeps matches apart: "aaa" with "aa" becomes the
        // replacement followed by "a".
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
            // The tail after the last separator is always added, so "" gives one empty part and
            // "a," gives "a" and "".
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

std::wstring DecodeUtf8(std::string_view bytes, bool* complete)
{
    return DecodeUtf8Units<wchar_t>(bytes, InvalidBytes::Stop, complete);
}

std::wstring DecodeUtf8Lenient(std::string_view bytes)
{
    return DecodeUtf8Units<wchar_t>(bytes, InvalidBytes::Replace, nullptr);
}

std::wstring DecodeLatin1(std::string_view bytes)
{
    std::wstring text;
    text.reserve(bytes.size());
    for (const char byte : bytes)
        text.push_back(static_cast<unsigned char>(byte));
    return text;
}

std::string EncodeUtf8(std::wstring_view text)
{
    return EncodeUtf8Units(text, EscapedBytes::Replace);
}

std::wstring DecodeFileName(std::string_view bytes)
{
    // Escape mode keeps every byte: an invalid 0xFF becomes U+DCFF, which EncodeFileName's Restore
    // mode writes back as 0xFF.
    return DecodeUtf8Units<wchar_t>(bytes, InvalidBytes::Escape, nullptr);
}

std::string EncodeFileName(std::wstring_view name)
{
    return EncodeUtf8Units(name, EscapedBytes::Restore);
}

} // namespace malvory
