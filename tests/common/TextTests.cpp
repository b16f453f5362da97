/*
 * Exercises the text helpers and the cached regular-expression matcher through table-driven gtest
 * cases. Each table row pairs an input with its exact expected output, and SCOPED_TRACE tags any
 * failure with that row. The cases pin down edge behaviour: which capitals case folding touches,
 * which characters count as white space, how empty parts and empty needles are treated, where
 * cutting and decoding stop, how file-name bytes that are not UTF-8 survive a round trip, and the
 * UTF-16 sort order. No state is shared between tests; each CachedPattern is local to its test.
 */
#include "common/Pattern.h"
#include "common/Text.h"

#include <gtest/gtest.h>

#include <set>

namespace malvory {
namespace {

// Input and expected output as wide C strings; the Trim table reuses it, so nothing about it is
// specific to folding.
struct FoldCase_ {
    const wchar_t* input;
    const wchar_t* expected;
};

TEST(FoldCase, FoldsOnlyLatinAndBasicCyrillicCapitals)
{
    // Only A to Z and the basic Cyrillic capitals fold: in "ЁЛКА" the Ё stays while ЛКА lowers,
    // and other Cyrillic letters and accented Latin letters pass through unchanged.
    const FoldCase_ cases[] = {
        {L"ABCXYZ", L"abcxyz"},
        {L"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ", L"абвгдежзийклмнопрстуфхцчшщъыьэюя"},
        {L"ЁЛКА", L"Ёлка"},
        {L"ЄІЇЎ ÄÖÜ", L"ЄІЇЎ ÄÖÜ"},
        {L"already lower 123", L"already lower 123"},
        {L"", L""},
    };
    for (const auto& c : cases) {
        // gtest traces take a narrow string, so the wide input is shown encoded as UTF-8.
        SCOPED_TRACE(EncodeUtf8(c.input));
        EXPECT_EQ(FoldCase(c.input), c.expected);
    }
}

TEST(Trim, RemovesOuterWhiteSpaceOnly)
{
    // Ideographic space U+3000 and line separator U+2028 are trimmed, U+00A0 is kept, and inner
    // runs such as "a  b" are never touched.
    const FoldCase_ cases[] = {
        {L"  ls ", L"ls"},
        {L"\tls\r\n", L"ls"},
        {L"", L""},
        {L" \t\v\f ", L""},
        {L"a  b", L"a  b"},
        {L"\u3000x\u2028", L"x"},
        // No-break spaces are not white space for the C library either.
        {L"\u00A0x", L"\u00A0x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(EncodeUtf8(c.input));
        EXPECT_EQ(Trim(c.input), c.expected);
    }
}

TEST(Split, KeepsEmptyParts)
{
    // Separators at the ends or side by side yield empty parts: "a||b|" has three separators and
    // hence four parts, the second and last empty. An empty input still gives one empty part, not
    // none.
    EXPECT_EQ(Split(L"a||b|", L'|'), (std::vector<std::wstring>{L"a", L"", L"b", L""}));
    EXPECT_EQ(Split(L"", L'|'), (std::vector<std::wstring>{L""}));
}

TEST(ReplaceAll, IsLeftToRightAndNonOverlapping)
{
    // The scan resumes after each replaced match, so in "aaa" the first two a's become "b" and the
    // single "a" left cannot match again, giving "ba". An empty needle leaves the text unchanged.
    EXPECT_EQ(ReplaceAll(L"aaa", L"aa", L"b"), L"ba");
    EXPECT_EQ(ReplaceAll(L"%01 and %01", L"%01", L"x"), L"x and x");
    EXPECT_EQ(ReplaceAll(L"abc", L"", L"x"), L"abc");
}

TEST(CutToLength, CutsBetweenCharactersOnly)
{
    // A pair is spelt as two units on either width of wchar_t.
    const std::wstring pair{static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)};
    struct Row {
        std::wstring text;
        size_t maxLength;
        std::wstring expected;
    };
    // maxLength counts wchar_t units, not characters. "ab" plus a pair is four units, so a limit
    // of 3 would split the pair and the cut backs off to "ab". Two pairs cut to 3 keep only the
    // first pair.
    const Row rows[] = {
        {L"открыть", 20, L"открыть"}, {L"открыть", 7, L"открыть"},     {L"открыть", 4, L"откр"}, {L"открыть", 0, L""},
        {L"ab" + pair, 3, L"ab"},     {L"ab" + pair, 4, L"ab" + pair}, {pair + pair, 3, pair},
    };
    for (const Row& row : rows) {
        // The trace shows the unit count and the limit rather than the text itself.
        SCOPED_TRACE(testing::Message() << row.text.size() << " units cut to " << row.maxLength);
        EXPECT_EQ(CutToLength(row.text, row.maxLength), row.expected);
    }
}

// Bytes, the text decoded before the first invalid sequence, and whether decoding reached the end.
struct Utf8Case {
    std::string bytes;
    std::wstring text;
    bool complete;
};

TEST(DecodeUtf8, StopsAtTheFirstInvalidSequence)
{
    const Utf8Case cases[] = {
        {"plain", L"plain", true},
        {"\xD0\xBF\xD1\x80\xD0\xB8", L"при", true},
        {"\xF0\x9F\x98\x80", L"\U0001F600", true},
        {"ab\xFF"
         "cd",
         L"ab", false},
        {"ab\xD0", L"ab", false},           // truncated sequence
        {"a\xC0\xAF", L"a", false},         // overlong
        {"a\xED\xA0\x80", L"a", false},     // surrogate
        {"a\xF4\x90\x80\x80", L"a", false}, // above U+10FFFF
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        // The flag starts as the opposite of the expected value, so the check fails unless
        // DecodeUtf8 writes it in every case.
        bool complete = !c.complete;
        EXPECT_EQ(DecodeUtf8(c.bytes, &complete), c.text);
        EXPECT_EQ(complete, c.complete);
    }
}

TEST(DecodeUtf8Lenient, ReplacesEachBadByteAndGoesOn)
{
    // Every byte that cannot begin or continue a valid sequence becomes one U+FFFD, and decoding
    // resumes at the next byte. The rejected two-byte form in the last row therefore yields two
    // replacement characters, and a lone lead byte at the end yields one.
    const std::pair<std::string, std::wstring> cases[] = {
        {"plain", L"plain"},
        {"ab\xFF"
         "cd",
         L"ab\uFFFDcd"},
        {"a\xD0", L"a\uFFFD"},
        {"\xD0\xBF\xFF\xD1\x80", L"п\uFFFDр"},
        {"a\xC0\xAF"
         "b",
         L"a\uFFFD\uFFFDb"},
    };
    for (const auto& [bytes, text] : cases) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(DecodeUtf8Lenient(bytes), text);
    }
}

TEST(EncodeUtf8, RoundTripsEveryPlane)
{
    const std::wstring text = L"a\u00E9\u0416\u20AC\U0001F600\uFFFF";
    // Covers one-, two-, three- and four-byte UTF-8 forms plus U+FFFF at the top of the BMP;
    // decoding the encoding must give back the same text.
    EXPECT_EQ(DecodeUtf8(EncodeUtf8(text)), text);
}

TEST(FileName, KeepsEveryByteOfANameThroughTheRoundTrip)
{
    struct Row {
        std::string bytes;
        std::wstring text;
    };
    // Bytes that are not valid UTF-8 map one to one onto U+DC00 plus the byte value, so 0xFF
    // becomes U+DCFF and encodes back to the same byte. Valid sequences decode normally, and the
    // encoded surrogate in the fifth row is kept as three such escapes.
    const Row rows[] = {
        {"/opt/malvory", L"/opt/malvory"},
        {"/tmp/\xD0\xBF\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0", L"/tmp/папка"},
        {"/tmp/bad-\xFF\xFE/x", L"/tmp/bad-\xDCFF\xDCFE/x"},
        {"caf\xE9 \xC3", L"caf\xDCE9 \xDCC3"},
        {"\xED\xA0\x80", L"\xDCED\xDCA0\xDC80"},
        {"a\\b", L"a\\b"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bytes);
        EXPECT_EQ(DecodeFileName(row.bytes), row.text);
        // Both directions are checked per row, so the mapping must be lossless for every byte
        // string listed.
        EXPECT_EQ(EncodeFileName(row.text), row.bytes);
    }
    // Other unpaired surrogates name no bytes: they are written as U+FFFD, as EncodeUtf8 does.
    EXPECT_EQ(EncodeFileName(L"\xD800"), "\xEF\xBF\xBD");
}

TEST(Utf16Less, OrdersCharactersAboveFfffBeforePrivateUseAndSpecials)
{
    // Compares as UTF-16 would. Characters below U+D800 and from U+E000 to U+FFFF compare by
    // value, but a character above U+FFFF compares by its lead surrogate, which lies between those
    // two ranges.
    Utf16Less less;
    // In UTF-16 a surrogate pair (0xD800...) sorts before U+E000-U+FFFF.
    EXPECT_TRUE(less(L"\U0001F600", L"\uE000"));
    // U+FFFD is a single unit above every lead surrogate, so it sorts after the pair.
    EXPECT_FALSE(less(L"\uFFFD", L"\U0001F600"));
    EXPECT_TRUE(less(L"\u0444", L"\U0001F600"));
    EXPECT_TRUE(less(L"ab", L"abc"));
    EXPECT_FALSE(less(L"abc", L"abc"));
    // The set is built out of order; iteration must give z, U+D7FF, U+10000 (lead unit 0xD800),
    // then U+FF01.
    std::set<std::wstring, Utf16Less> ordered{L"\uFF01", L"\U00010000", L"z", L"\uD7FF"};
    EXPECT_EQ(std::vector<std::wstring>(ordered.begin(), ordered.end()),
              (std::vector<std::wstring>{L"z", L"\uD7FF", L"\U00010000", L"\uFF01"}));
}

TEST(CachedPattern, InvalidOrRunawayPatternsMatchNothing)
{
    // MatchWhole needs the pattern to cover the whole subject; a pattern that fails to compile
    // just returns false.
    CachedPattern pattern;
    EXPECT_TRUE(pattern.MatchWhole(L"^(a|b)$", L"a"));
    EXPECT_FALSE(pattern.MatchWhole(L"(unbalanced", L"(unbalanced"));
    EXPECT_FALSE(pattern.MatchWhole(L"[", L"["));
    // Exponential backtracking makes the matcher give up, which must not escape as an exception.
    EXPECT_FALSE(pattern.MatchWhole(L"(a*)*b", std::wstring(40, L'a')));
    std::vector<std::wstring> groups;
    // When a groups vector is given, element 0 holds the whole match and each capture group
    // follows in order.
    ASSERT_TRUE(pattern.MatchWhole(L"(x)([ ]{1})(.*)", L"x rest", &groups));
    EXPECT_EQ(groups, (std::vector<std::wstring>{L"x rest", L"x", L" ", L"rest"}));
}

// Pattern, subject and expected result; the row without (?i) checks that folding is not on by
// default.
struct CaseFoldCase {
    const wchar_t* pattern;
    const wchar_t* subject;
    bool matches;
};
// Case folding must know Cyrillic whatever the C runtime's locale is (a "C" locale folds ASCII alone).
const CaseFoldCase kCaseFoldCases[] = {
    {L"(?i)привет", L"ПРИВЕТ", true}, {L"(?i)ПРИВЕТ", L"привет", true}, {L"(?i)ёжик", L"ЁЖИК", true},
    {L"(?i)hello", L"HeLLo", true},   {L"привет", L"ПРИВЕТ", false},    {L"(?i)привет", L"пока", false},
};

TEST(CachedPattern, CaseInsensitiveMatchingFoldsCyrillic)
{
    CachedPattern pattern;
    for (const auto& row : kCaseFoldCases) {
        // Each row is traced by its index within kCaseFoldCases.
        SCOPED_TRACE(testing::Message() << "row " << (&row - kCaseFoldCases));
        EXPECT_EQ(pattern.MatchWhole(row.pattern, row.subject), row.matches);
    }
}

} // namespace
} // namespace malvory
