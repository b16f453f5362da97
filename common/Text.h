#pragma once

#include "common/TextCodec.h"

#include <string>
#include <string_view>
#include <vector>

namespace malvory {

// The one case fold of the system: "A"-"Z" and "А"-"Я" move 0x20 up; everything else, "Ё" included, stays.
std::wstring FoldCase(std::wstring_view text);
inline wchar_t FoldCharacter(wchar_t character)
{
    if ((character >= L'A' && character <= L'Z') || (character >= 0x0410 && character <= 0x042F))
        return static_cast<wchar_t>(character + 0x20);
    return character;
}

// Latin letters only, for configuration keys and options; every other character stays.
inline wchar_t AsciiLower(wchar_t character)
{
    return (character >= L'A' && character <= L'Z') ? static_cast<wchar_t>(character + 0x20) : character;
}
inline wchar_t AsciiUpper(wchar_t character)
{
    return (character >= L'a' && character <= L'z') ? static_cast<wchar_t>(character - 0x20) : character;
}

// White space as the C library's wide test sees it in a Unicode locale (no-break spaces excluded).
bool IsWhiteSpace(wchar_t character);
std::wstring_view TrimView(std::wstring_view text);
std::wstring Trim(std::wstring_view text);

// Replaces every non-overlapping occurrence of `from`, left to right; an empty `from` changes nothing.
std::wstring ReplaceAll(std::wstring_view text, std::wstring_view from, std::wstring_view to);

// Splits at every separator; empty parts (between two separators, or after a final one) count.
std::vector<std::wstring> Split(std::wstring_view text, wchar_t separator);

// The most code units a phrase holds: what the prompt and the learning fields take, and the longest
// recognised phrase that is run. Far more than anyone types or says as one command, and few enough to measure
// and draw.
inline constexpr size_t kMaxPhraseLength = 4000;

// The text cut to at most `maxLength` code units, never inside a surrogate pair.
inline std::wstring_view CutToLength(std::wstring_view text, size_t maxLength)
{
    return text.substr(0, CharacterStart(text, maxLength));
}

// Fills the reply placeholder "%01" with one argument.
std::wstring FillPlaceholder(std::wstring_view text, std::wstring_view argument);

// Decodes UTF-8 up to the first invalid sequence; `complete` tells whether the whole input was valid.
std::wstring DecodeUtf8(std::string_view bytes, bool* complete = nullptr);
// Decodes UTF-8 with every byte that starts no valid sequence turned into U+FFFD, for typed input.
std::wstring DecodeUtf8Lenient(std::string_view bytes);
// Each byte as the character of the same value (ISO 8859-1), for text that is not, or need not be, UTF-8.
std::wstring DecodeLatin1(std::string_view bytes);
// Encodes as UTF-8; unpaired surrogates and values above U+10FFFF become U+FFFD.
std::string EncodeUtf8(std::wstring_view text);
// File names are bytes: every byte that starts no valid UTF-8 sequence becomes U+DC80 + (byte - 0x80), and
// EncodeFileName turns those back into the same bytes, so any name survives the round trip.
std::wstring DecodeFileName(std::string_view bytes);
std::string EncodeFileName(std::wstring_view name);

// Orders by UTF-16 code units, the order of every alias table. Inline: maps call it on every step.
struct Utf16Less {
    using is_transparent = void;
    bool operator()(std::wstring_view left, std::wstring_view right) const { return Utf16CodeUnitsLess(left, right); }
};

} // namespace malvory
