/*
 * Checks EditBuffer's caret, selection, insertion and deletion, its handling of surrogate pairs
 * written as 16-bit units, and its cap at kMaxPhraseLength. Each test calls the fixture's Start to
 * set the text and place the caret. It then extends a selection with MoveTo or the arrows and
 * checks the text, the caret and the selected text.
 */
#include "ui/EditBuffer.h"

#include <gtest/gtest.h>

namespace malvory {
namespace {

using Extend = EditBuffer::Extend;

class EditBufferTest : public testing::Test {
protected:
    // SetText puts the caret at 0, and MoveTo without extending then places it; MoveTo clamps a
    // caret that is past the end or inside a pair.
    void Start(const std::wstring& text, size_t caret)
    {
        buffer.SetText(text);
        buffer.MoveTo(caret, Extend::No);
    }
    EditBuffer buffer;
};

TEST_F(EditBufferTest, SetTextPutsTheCaretAtTheStart)
{
    Start(L"open", 4);
    buffer.SetText(L"new text");
    EXPECT_EQ(buffer.Caret(), 0u);
    EXPECT_FALSE(buffer.HasSelection());
}

TEST_F(EditBufferTest, InsertReplacesTheSelection)
{
    Start(L"open notepad", 5);
    // Extending from 5 to 12 selects "notepad". Insert replaces it, so 5 plus the 4 characters of
    // "calc" leaves the caret at 9.
    buffer.MoveTo(12, Extend::Yes);
    EXPECT_EQ(buffer.SelectedText(), L"notepad");
    buffer.Insert(L"calc");
    EXPECT_EQ(buffer.Text(), L"open calc");
    EXPECT_EQ(buffer.Caret(), 9u);
    EXPECT_FALSE(buffer.HasSelection());
}

TEST_F(EditBufferTest, BackspaceAndDeleteAtTheEdgesChangeNothing)
{
    Start(L"ab", 0);
    buffer.Backspace();
    EXPECT_EQ(buffer.Text(), L"ab");
    buffer.MoveTo(2, Extend::No);
    buffer.DeleteForward();
    EXPECT_EQ(buffer.Text(), L"ab");
    buffer.Backspace();
    EXPECT_EQ(buffer.Text(), L"a");
    EXPECT_EQ(buffer.Caret(), 1u);
}

TEST_F(EditBufferTest, BackspaceRemovesASelectionBackwardsOrForwards)
{
    Start(L"abcdef", 4);
    buffer.MoveTo(1, Extend::Yes); // caret before the anchor
    // The selection is [1,4), "bcd". Backspace removes the selection whichever way it was made,
    // leaving "aef" with the caret at its start, 1.
    buffer.Backspace();
    EXPECT_EQ(buffer.Text(), L"aef");
    EXPECT_EQ(buffer.Caret(), 1u);
}

TEST_F(EditBufferTest, ArrowsCollapseASelectionToItsSide)
{
    Start(L"abcdef", 2);
    buffer.MoveTo(4, Extend::Yes);
    // MoveLeft without Shift lands on the selection's left end, 2, rather than stepping one to the
    // left of the caret at 4.
    buffer.MoveLeft(Extend::No);
    EXPECT_EQ(buffer.Caret(), 2u);
    EXPECT_FALSE(buffer.HasSelection());
    buffer.MoveTo(4, Extend::Yes);
    buffer.MoveRight(Extend::No);
    EXPECT_EQ(buffer.Caret(), 4u);
    buffer.MoveRight(Extend::Yes);
    buffer.MoveRight(Extend::Yes);
    buffer.MoveRight(Extend::Yes); // stops at the end
    EXPECT_EQ(buffer.SelectedText(), L"ef");
}

TEST_F(EditBufferTest, MoveToClampsToTheText)
{
    Start(L"abc", 99);
    EXPECT_EQ(buffer.Caret(), 3u);
    buffer.SelectAll();
    EXPECT_EQ(buffer.SelectedText(), L"abc");
}

// Where wchar_t is 16 bits a character above U+FFFF is a pair of units; the buffer must never stop inside
// one, delete half of it or select half of it. The pairs are written out as units so that this runs at any
// width.
const std::wstring kPair = L"\xD83D\xDE00";
// In units, a is at 0, the first pair at 1–2, b at 3 and the second pair at 4–5, for a length of
// 6. The only caret boundaries are 0, 1, 3, 4 and 6.
const std::wstring kWithPairs = L"a" + kPair + L"b" + kPair;

TEST_F(EditBufferTest, ArrowsStepOverASurrogatePair)
{
    Start(kWithPairs, 0);
    // From 0, each step right skips a whole pair: 1, 3, 4, then 6, where it stays.
    const size_t right[] = {1, 3, 4, 6, 6};
    for (const size_t expected : right) {
        buffer.MoveRight(Extend::No);
        EXPECT_EQ(buffer.Caret(), expected);
    }
    const size_t left[] = {4, 3, 1, 0, 0};
    for (const size_t expected : left) {
        buffer.MoveLeft(Extend::No);
        EXPECT_EQ(buffer.Caret(), expected);
    }
    buffer.MoveRight(Extend::Yes);
    buffer.MoveRight(Extend::Yes);
    EXPECT_EQ(buffer.SelectedText(), L"a" + kPair);
}

TEST_F(EditBufferTest, DeletionTakesAWholeSurrogatePair)
{
    struct Row {
        size_t caret;
        bool backwards;
        std::wstring left;
    };
    // Caret 3 with backspace or caret 1 with delete removes the first pair. Caret 6 with backspace
    // or caret 4 with delete removes the second pair. Backspace at 4 removes only b.
    const Row rows[] = {
        {3, true, L"ab" + kPair},        {1, false, L"ab" + kPair},       {6, true, L"a" + kPair + L"b"},
        {4, false, L"a" + kPair + L"b"}, {4, true, L"a" + kPair + kPair},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.caret << (row.backwards ? " backspace" : " delete"));
        Start(kWithPairs, row.caret);
        row.backwards ? buffer.Backspace() : buffer.DeleteForward();
        EXPECT_EQ(buffer.Text(), row.left);
    }
}

TEST_F(EditBufferTest, APositionInsideAPairGoesToItsStart)
{
    // 2 falls between the units of the first pair, so the caret goes back to 1. Extending to 5,
    // inside the second pair, stops at 4, which selects the first pair and b.
    Start(kWithPairs, 2);
    EXPECT_EQ(buffer.Caret(), 1u);
    buffer.MoveTo(5, Extend::Yes);
    EXPECT_EQ(buffer.SelectedText(), kPair + L"b");
}

struct CapCase {
    const char* name;
    std::wstring start; // set with SetText
    size_t from;        // the selection that the insertion replaces, or the caret when from == to
    size_t to;
    std::wstring inserted; // typed or pasted
    std::wstring expected;
};

// kFull holds exactly kMaxPhraseLength units and kAlmostFull one fewer, so kAlmostFull has room
// for one more single unit but not for a two-unit pair.
const std::wstring kFull(kMaxPhraseLength, L'a');
const std::wstring kAlmostFull(kMaxPhraseLength - 1, L'a');
// APasteIsCutAtTheCap has 3 units free, so only "bbb" of the 200,000 characters go in at caret 0,
// ahead of the old text. ASelectionIsReplacedByWhatFits frees 2 units by removing the selection,
// so "xy" of "xyz" fits. ATextSetIsNotCutInsideAPair would keep half a pair at the cap, so it
// drops the whole pair.
const CapCase kCapCases[] = {
    {"TypingBelowTheCap", kAlmostFull, kMaxPhraseLength - 1, kMaxPhraseLength - 1, L"b", kAlmostFull + L"b"},
    {"TypingAtTheCapAddsNothing", kFull, kMaxPhraseLength, kMaxPhraseLength, L"b", kFull},
    {"TypingInTheMiddleAtTheCapAddsNothing", kFull, 10, 10, L"b", kFull},
    {"APasteIsCutAtTheCap", std::wstring(kMaxPhraseLength - 3, L'a'), 0, 0, std::wstring(200000, L'b'),
     L"bbb" + std::wstring(kMaxPhraseLength - 3, L'a')},
    {"APairThatWouldCrossTheCapIsLeftOut", kAlmostFull, kMaxPhraseLength - 1, kMaxPhraseLength - 1, kPair + L"b",
     kAlmostFull},
    {"ASelectionIsReplacedByWhatFits", kFull, kMaxPhraseLength - 2, kMaxPhraseLength, L"xyz",
     std::wstring(kMaxPhraseLength - 2, L'a') + L"xy"},
    {"ALongerTextSetIsCut", std::wstring(200000, L'a'), 0, 0, L"", kFull},
    {"ATextSetIsNotCutInsideAPair", kAlmostFull + kPair, 0, 0, L"", kAlmostFull},
};

TEST_F(EditBufferTest, HoldsAtMostTheLongestPhrase)
{
    for (const CapCase& c : kCapCases) {
        SCOPED_TRACE(c.name);
        // from places the caret and to extends the selection from it, so from == to leaves a plain
        // caret. The last two rows insert nothing, so they check how the set text itself was cut.
        Start(c.start, c.from);
        buffer.MoveTo(c.to, Extend::Yes);
        buffer.Insert(c.inserted);
        EXPECT_EQ(buffer.Text().size(), c.expected.size());
        EXPECT_EQ(buffer.Text(), c.expected);
        // Whatever is left out, the caret must stay within the kept text.
        EXPECT_LE(buffer.Caret(), buffer.Text().size());
    }
}

} // namespace
} // namespace malvory
