/*
 * Tests AliasTable, a sorted phrase-to-target table, through three helpers. Load fills a Builder
 * and swaps its result in with Replace, Contents collects every pair in visiting order, and
 * WithPrefix collects the keys that VisitPrefix yields. Expected orders follow Utf16Less, so
 * characters above U+FFFF sort between U+D7FF and U+E000, and when a phrase is defined twice the
 * first definition wins. A randomised test compares the builder with a stable sort followed by a
 * dedupe. Later tests cover exact lookup, prefix walks that stop early, and Insert after a load.
 */
#include "config/AliasTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include <string>
#include <utility>
#include <vector>

namespace malvory {
namespace {

using Pairs = std::vector<std::pair<std::wstring, std::wstring>>;

// Only the builder path fills the table here; Replace discards whatever it held, including pairs
// added earlier with Insert.
void Load(AliasTable& table, const Pairs& definitions)
{
    AliasTable::Builder builder;
    for (const auto& [phrase, target] : definitions)
        builder.Add(phrase, target);
    table.Replace(builder.Finish());
}

Pairs Contents(const AliasTable& table)
{
    Pairs pairs;
    // Returning true asks the walk to go on; every pair is taken, so the result lists the whole
    // table in its stored order.
    table.VisitAll([&](std::wstring_view key, std::wstring_view target) {
        pairs.emplace_back(key, target);
        return true;
    });
    return pairs;
}

std::vector<std::wstring> WithPrefix(const AliasTable& table, std::wstring_view prefix)
{
    std::vector<std::wstring> keys;
    table.VisitPrefix(prefix, [&](std::wstring_view key) {
        keys.emplace_back(key);
        return true;
    });
    return keys;
}

TEST(AliasTableTest, BuildSortsByUtf16UnitsAndKeepsTheFirstDefinition)
{
    struct Case {
        const char* name;
        Pairs definitions;
        Pairs expected;
    };
    // In the duplicates row, b→1 and a→2 come before the repeats b→3 and a→5, so the later ones
    // are dropped and the result is a, ab, b.
    const Case cases[] = {
        {"empty", {}, {}},
        {"sorted once, duplicates dropped",
         {{L"b", L"1"}, {L"a", L"2"}, {L"b", L"3"}, {L"ab", L"4"}, {L"a", L"5"}},
         {{L"a", L"2"}, {L"ab", L"4"}, {L"b", L"1"}}},
        // A character outside the BMP is a surrogate pair in UTF-16 and sorts below U+E000..U+FFFF.
        {"surrogates before the private area",
         {{L"\uFF21", L"wide"}, {L"\U0001F600", L"smile"}, {L"я", L"ya"}},
         {{L"я", L"ya"}, {L"\U0001F600", L"smile"}, {L"\uFF21", L"wide"}}},
        {"one such character among many orders the whole table",
         {{L"\uFF21b", L"1"}, {L"a\uE000", L"2"}, {L"\uFF21a", L"3"}, {L"a\U00010000", L"4"}, {L"a", L"5"}},
         {{L"a", L"5"}, {L"a\U00010000", L"4"}, {L"a\uE000", L"2"}, {L"\uFF21a", L"3"}, {L"\uFF21b", L"1"}}},
        {"below U+10000 the characters' own order",
         {{L"\uFFFF", L"1"}, {L"\uE000", L"2"}, {L"\uD7FF", L"3"}, {L"z", L"4"}, {L"\u00E9", L"5"}},
         {{L"z", L"4"}, {L"\u00E9", L"5"}, {L"\uD7FF", L"3"}, {L"\uE000", L"2"}, {L"\uFFFF", L"1"}}},
        // Phrases of one line share the stored target; a later line with another target keeps its own.
        {"shared and separate targets",
         {{L"x", L"same"}, {L"y", L"same"}, {L"z", L"other"}, {L"w", L"same"}, {L"v", L""}},
         {{L"v", L""}, {L"w", L"same"}, {L"x", L"same"}, {L"y", L"same"}, {L"z", L"other"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AliasTable table;
        Load(table, c.definitions);
        EXPECT_EQ(Contents(table), c.expected);
        EXPECT_EQ(table.Size(), c.expected.size());
        // Lookup must agree with the visited contents for every kept phrase, an empty target
        // included.
        for (const auto& [phrase, target] : c.expected)
            EXPECT_EQ(table.Lookup(phrase), target);
    }
}

// Tables of thousands of phrases with long shared prefixes, repeats and characters from every range that the
// UTF-16 order treats apart, against the plain definition: a stable sort by UTF-16 units, first definition kept.
TEST(AliasTableTest, LargeTablesMatchAStableSortByUtf16Units)
{
    // Whole characters: with 16-bit units the last two are pairs.
    const std::wstring alphabet[] = {L"a",      L"b",      L"\u044F",     L"\uD7FF",
                                     L"\uE000", L"\uFFFF", L"\U00010000", L"\U0001F600"};
    // The prefixes force long shared heads, one of which already holds a pair, so comparisons
    // often reach the units where UTF-16 order differs from code-point order.
    const std::wstring prefixes[] = {L"", L"программа", L"программа1", L"a\U0001F600"};
    // A fixed seed makes the generated tables the same on every run.
    std::mt19937 random(20261213);
    for (const size_t count : {2u, 13u, 200u, 5000u}) {
        SCOPED_TRACE(count);
        Pairs definitions;
        for (size_t i = 0; i < count; ++i) {
            std::wstring phrase = prefixes[random() % std::size(prefixes)];
            // Zero to three characters follow the prefix, so short and even empty phrases recur
            // often and duplicates are common.
            for (size_t length = random() % 4; length > 0; --length)
                phrase += alphabet[random() % std::size(alphabet)];
            // Every other target repeats the previous one, as the phrases of one line share theirs.
            definitions.emplace_back(phrase, i % 2 ? definitions.back().second : std::to_wstring(i));
        }
        Pairs expected = definitions;
        // stable_sort keeps equal phrases in definition order. std::unique keeps the first element
        // of each run, so the first definition survives, as the table requires.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return Utf16Less()(a.first, b.first); });
        expected.erase(std::unique(expected.begin(), expected.end(),
                                   [](const auto& a, const auto& b) { return a.first == b.first; }),
                       expected.end());
        AliasTable table;
        Load(table, definitions);
        EXPECT_EQ(Contents(table), expected);
    }
}

TEST(AliasTableTest, LookupFindsOnlyWholePhrases)
{
    AliasTable table;
    Load(table, {{L"note", L"n"}, {L"notepad", L"p"}});
    EXPECT_EQ(table.Lookup(L"note"), L"n");
    EXPECT_EQ(table.Lookup(L"notepad"), L"p");
    // Only exact phrases match: a shorter prefix, a longer word, the empty string and a
    // capitalised spelling all miss, so Lookup does not fold case.
    for (const wchar_t* missing : {L"not", L"notes", L"", L"Note"})
        EXPECT_FALSE(table.Lookup(missing).has_value()) << testing::PrintToString(std::wstring(missing));
}

TEST(AliasTableTest, VisitPrefixWalksTheMatchingRangeInOrder)
{
    AliasTable table;
    Load(table, {{L"calc", L"1"}, {L"ca", L"2"}, {L"cb", L"3"}, {L"c", L"4"}, {L"d", L"5"}, {L"cal", L"6"}});
    // The empty prefix walks the whole table; a prefix longer than every key, or one sorting
    // before or after all keys, visits nothing.
    const std::pair<std::wstring, std::vector<std::wstring>> cases[] = {
        {L"", {L"c", L"ca", L"cal", L"calc", L"cb", L"d"}},
        {L"c", {L"c", L"ca", L"cal", L"calc", L"cb"}},
        {L"ca", {L"ca", L"cal", L"calc"}},
        {L"calc", {L"calc"}},
        {L"calcs", {}},
        {L"b", {}},
        {L"e", {}},
    };
    for (const auto& [prefix, expected] : cases)
        EXPECT_EQ(WithPrefix(table, prefix), expected) << testing::PrintToString(prefix);

    std::vector<std::wstring> firstTwo;
    table.VisitPrefix(L"c", [&](std::wstring_view key) {
        firstTwo.emplace_back(key);
        // Returning false after the second key must stop the walk, so VisitPrefix has to honour
        // the visitor's answer.
        return firstTwo.size() < 2;
    });
    EXPECT_EQ(firstTwo, (std::vector<std::wstring>{L"c", L"ca"}));
}

TEST(AliasTableTest, InsertAfterALoadKeepsOrderAndTheFirstDefinition)
{
    AliasTable table;
    Load(table, {{L"b", L"loaded"}, {L"d", L"loaded"}});
    // Insert returns true for a new phrase and places it in sorted position, before, between or
    // after the loaded keys. For a phrase already present it returns false and the older target
    // stays.
    EXPECT_TRUE(table.Insert(L"c", L"learned"));
    EXPECT_TRUE(table.Insert(L"a", L"first"));
    EXPECT_TRUE(table.Insert(L"e", L"last"));
    EXPECT_FALSE(table.Insert(L"b", L"again"));
    EXPECT_FALSE(table.Insert(L"c", L"again"));
    EXPECT_EQ(Contents(table),
              (Pairs{{L"a", L"first"}, {L"b", L"loaded"}, {L"c", L"learned"}, {L"d", L"loaded"}, {L"e", L"last"}}));

    AliasTable empty;
    EXPECT_TRUE(empty.Empty());
    // Insert also works on a table that was never loaded.
    EXPECT_TRUE(empty.Insert(L"only", L"one"));
    EXPECT_EQ(empty.Lookup(L"only"), L"one");

    // A new load replaces what was learned before it.
    table.Replace(AliasTable::Builder().Finish());
    EXPECT_TRUE(table.Empty());
    EXPECT_FALSE(table.Lookup(L"a").has_value());
}

} // namespace
} // namespace malvory
