#include "ui/EditBuffer.h"

#include <gtest/gtest.h>

namespace malvory {
namespace {

using Extend = EditBuffer::Extend;

class EditBufferTest : public testing::Test {
protected:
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
    buffer.MoveTo(1, Extend::Yes);  // caret before the anchor
    buffer.Backspace();
    EXPECT_EQ(buffer.Text(), L"aef");
    EXPECT_EQ(buffer.Caret(), 1u);
}

TEST_F(EditBufferTest, ArrowsCollapseASelectionToItsSide)
{
    Start(L"abcdef", 2);
    buffer.MoveTo(4, Extend::Yes);
    buffer.MoveLeft(Extend::No);
    EXPECT_EQ(buffer.Caret(), 2u);
    EXPECT_FALSE(buffer.HasSelection());
    buffer.MoveTo(4, Extend::Yes);
    buffer.MoveRight(Extend::No);
    EXPECT_EQ(buffer.Caret(), 4u);
    buffer.MoveRight(Extend::Yes);
    buffer.MoveRight(Extend::Yes);
    buffer.MoveRight(Extend::Yes);  // stops at the end
    EXPECT_EQ(buffer.SelectedText(), L"ef");
}

TEST_F(EditBufferTest, MoveToClampsToTheText)
{
    Start(L"abc", 99);
    EXPECT_EQ(buffer.Caret(), 3u);
    buffer.SelectAll();
    EXPECT_EQ(buffer.SelectedText(), L"abc");
}

} // namespace
} // namespace malvory
