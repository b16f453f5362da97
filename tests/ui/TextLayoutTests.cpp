/*
 * Checks the two text helpers. SplitLines breaks text into lines at carriage returns, line feeds
 * and either pairing of them. WrapText also breaks lines at spaces to fit a width, using a
 * measuring callback.
 */
#include "ui/TextLayout.h"

#include <gtest/gtest.h>

namespace malvory {
namespace {

struct SplitCase {
    const wchar_t* text;
    std::vector<std::wstring> lines;
};

TEST(SplitLines, EachBreakPairCountsOnce)
{
    // "\n\r" is one break, just as "\r\n" is, while "\n\n" leaves an empty line between. A
    // trailing break adds a final empty line, and empty text still gives one empty line.
    const SplitCase cases[] = {
        {L"one", {L"one"}},
        {L"a\r\nb", {L"a", L"b"}},
        {L"a\n\rb", {L"a", L"b"}},
        {L"open nautilus\n\ropen notepad\n\r", {L"open nautilus", L"open notepad", L""}},
        {L"a\nb\rc", {L"a", L"b", L"c"}},
        {L"a\n\nb", {L"a", L"", L"b"}},
        {L"a\r\n\r\nb", {L"a", L"", L"b"}},
        {L"", {L""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        const auto lines = SplitLines(c.text);
        // The result is copied into wstrings so it compares with the expected lines whatever
        // element type SplitLines returns.
        EXPECT_EQ(std::vector<std::wstring>(lines.begin(), lines.end()), c.lines);
    }
}

// Every character is ten pixels wide.
int Measure(std::wstring_view text)
{
    // At ten pixels a character, a width of 70 holds exactly seven characters.
    return static_cast<int>(text.size()) * 10;
}

struct WrapCase {
    const wchar_t* text;
    int width;
    std::vector<std::wstring> lines;
};

TEST(WrapText, BreaksAtSpacesToFitTheWidth)
{
    // "one two" is seven characters, 70 pixels, and fits 70 exactly, but adding " three" would
    // not. At 130 all thirteen characters fit. A word wider than the width stays whole on a line
    // of its own.
    const WrapCase cases[] = {
        {L"short", 100, {L"short"}},
        {L"one two three", 70, {L"one two", L"three"}},
        {L"one two three", 130, {L"one two three"}},
        {L"averyverylongword x", 50, {L"averyverylongword", L"x"}},
        {L"ab cd\r\nef", 1000, {L"ab cd", L"ef"}},
        {L"", 100, {L""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        EXPECT_EQ(WrapText(c.text, c.width, Measure), c.lines);
    }
}

} // namespace
} // namespace malvory
