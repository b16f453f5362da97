// The codec and the character walk for both widths of a code unit: char16_t stands for a 16-bit wchar_t
// (a character above U+FFFF is a surrogate pair), wchar_t here is 32 bits (one unit per character).
#include "common/TextCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace malvory {
namespace {

// The units of a text given as code points: a pair where units are 16 bits. Unpaired surrogates stay as
// they are, so that rows can hold them.
template <typename Char> std::basic_string<Char> Units(std::u32string_view codePoints)
{
    std::basic_string<Char> units;
    for (const char32_t value : codePoints) {
        if (sizeof(Char) == 2 && value > 0xFFFF) {
            units.push_back(static_cast<Char>(0xD800 + ((value - 0x10000) >> 10)));
            units.push_back(static_cast<Char>(0xDC00 + ((value - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<Char>(value));
        }
    }
    return units;
}

template <typename Char> class TextCodecTest : public testing::Test {
};

using UnitTypes = testing::Types<char16_t, wchar_t>;
TYPED_TEST_SUITE(TextCodecTest, UnitTypes);

struct DecodeRow {
    std::string bytes;
    InvalidBytes invalid;
    std::u32string text;
    bool complete;
};

const DecodeRow kDecodeRows[] = {
    {"\xF0\x9F\x98\x80", InvalidBytes::Stop, U"\U0001F600", true},
    {"a\xF0\x9F\x98\x80"
     "b\xF4\x8F\xBF\xBF",
     InvalidBytes::Stop, U"a\U0001F600b\U0010FFFF", true},
    {"\xF0\x90\x80\x80\xD0\xBF", InvalidBytes::Stop, U"\U00010000п", true},
    // A cut sequence gives no half character.
    {"a\xF0\x9F\x98", InvalidBytes::Stop, U"a", false},
    {"a\xF0\x9F\x98", InvalidBytes::Replace, U"a\uFFFD\uFFFD\uFFFD", true},
    {"\xF0\x9F\x98\x80\xFF", InvalidBytes::Replace, U"\U0001F600\uFFFD", true},
    {"\xF0\x9F\x98\x80\xFF", InvalidBytes::Escape, U"\U0001F600\xDCFF", true},
    // Encoded surrogates are not characters, whatever the width.
    {"\xED\xA0\xBD\xED\xB8\x80", InvalidBytes::Replace, U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD", true},
};

TYPED_TEST(TextCodecTest, DecodesCharactersAboveFfffWhole)
{
    for (const auto& row : kDecodeRows) {
        SCOPED_TRACE(row.bytes);
        bool complete = !row.complete;
        EXPECT_EQ(DecodeUtf8Units<TypeParam>(row.bytes, row.invalid, &complete), Units<TypeParam>(row.text));
        EXPECT_EQ(complete, row.complete);
    }
}

TYPED_TEST(TextCodecTest, EncodesCharactersAboveFfffAndNothingUnpaired)
{
    const std::pair<std::u32string, std::string> rows[] = {
        {U"\U0001F600", "\xF0\x9F\x98\x80"},
        {U"я\U00010000z\U0010FFFF", "\xD1\x8F\xF0\x90\x80\x80z\xF4\x8F\xBF\xBF"},
        {U"\xD83D", "\xEF\xBF\xBD"},
        {U"a\xDE00", "a\xEF\xBF\xBD"},
        // A low surrogate before a high one pairs with nothing.
        {U"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& [text, bytes] : rows) {
        SCOPED_TRACE(bytes);
        const auto units = Units<TypeParam>(text);
        EXPECT_EQ(EncodeUtf8Units(std::basic_string_view<TypeParam>(units), EscapedBytes::Replace), bytes);
    }
}

TYPED_TEST(TextCodecTest, FileNamesWithCharactersAboveFfffSurviveTheRoundTrip)
{
    const std::string names[] = {
        "/tmp/\xF0\x9F\x98\x80", "/tmp/\xF0\x9F\x98\x80\xFF", "\xFE\xF0\x9F\xB2\x80\xFF",
        "\xF0\x9F\x98/x",        "\xED\xA0\xBD\xED\xB8\x80",
    };
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const auto units = DecodeUtf8Units<TypeParam>(name, InvalidBytes::Escape, nullptr);
        EXPECT_EQ(EncodeUtf8Units(std::basic_string_view<TypeParam>(units), EscapedBytes::Restore), name);
    }
}

TYPED_TEST(TextCodecTest, OrdersAsUtf16CodeUnits)
{
    // UTF-16 order: below U+D800, then everything above U+FFFF, then U+E000-U+FFFF.
    const std::u32string ordered[] = {U"",           U"z",          U"\uD7FF", U"\U00010000", U"\U00010000a",
                                      U"\U0001F600", U"\U0010FFFF", U"\uE000", U"\uFFFD",     U"\uFFFF"};
    std::vector<std::basic_string<TypeParam>> units;
    for (const auto& text : ordered)
        units.push_back(Units<TypeParam>(text));
    auto less = [](const std::basic_string<TypeParam>& left, const std::basic_string<TypeParam>& right) {
        return Utf16CodeUnitsLess(std::basic_string_view<TypeParam>(left), std::basic_string_view<TypeParam>(right));
    };
    for (size_t i = 0; i < units.size(); ++i) {
        for (size_t j = 0; j < units.size(); ++j) {
            SCOPED_TRACE(testing::Message() << i << " against " << j);
            EXPECT_EQ(less(units[i], units[j]), i < j);
        }
    }
}

TYPED_TEST(TextCodecTest, WalksOverPairsAsOneCharacter)
{
    using View = std::basic_string_view<TypeParam>;
    // "a", a pair written as two units at any width, "b", then a low and a high surrogate that pair with nothing.
    const std::basic_string<TypeParam> text = Units<TypeParam>(U"a\xD83D\xDE00"
                                                               U"b\xDE00\xD83D");
    const View view(text);
    const std::vector<size_t> forward = {1, 3, 4, 5, 6, 6};
    size_t position = 0;
    for (const size_t expected : forward) {
        position = NextCharacter(view, position);
        EXPECT_EQ(position, expected);
    }
    const std::vector<size_t> backward = {5, 4, 3, 1, 0, 0};
    for (const size_t expected : backward) {
        position = PreviousCharacter(view, position);
        EXPECT_EQ(position, expected);
    }
    const size_t starts[] = {0, 1, 1, 3, 4, 5, 6, 6};
    for (size_t index = 0; index < std::size(starts); ++index)
        EXPECT_EQ(CharacterStart(view, index), starts[index]) << index;
}

} // namespace
} // namespace malvory
