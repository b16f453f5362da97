// The command prompt headless, on the null backend: Enter hands the line to the interpreter, Tab completes
// or recalls, everything else is typed and offered to completion.
#include "app/desktop/CommandPrompt.h"

#include "app/ViewTestSupport.h"
#include "config/ConfigPaths.h"
#include "config/Configuration.h"
#include "config/Settings.h"
#include "interpreter/Session.h"
#include "platform/Font.h"
#include "support/RecordingHost.h"

#include <gtest/gtest.h>

namespace malvory {
namespace {

// A host that ignores commands and returns empty colours, so the prompt never depends on a
// palette; commands are recorded by the separate RecordingHost.
class NoColours final : public ControlHost {
public:
    void OnCommand(int) override {}
    ControlColours ColoursFor(int, ControlState) override { return {}; }
};

class CommandPromptTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetNullBackend();
        // Two run targets share the prefix "б". So "бл" narrows the match to блокнот and "бр" to
        // браузер, while "б" alone offers блокнот first.
        settings.vocabulary.runTargets.Insert(L"блокнот", L"notepad");
        settings.vocabulary.runTargets.Insert(L"браузер", L"firefox");
        WindowOptions options;
        options.rect = {0, 0, 450, 250};
        auto created = Window::Create(options, topEvents);
        ASSERT_TRUE(created);
        top = std::move(*created);
        top->Show();
        // The prompt gets id 209, empty text and a strip near the bottom of the 450 by 250 top
        // window. It takes the focus so that text typed on the top window reaches it.
        ASSERT_TRUE(prompt.Create(*top, host, 209, L"", {5, 220, 445, 240}));
        prompt.SetFont(Font::Create({L"Tahoma", 18, 600}));
        prompt.GetWindow()->SetFocus();
    }
    void TearDown() override { ResetNullBackend(); }

    NullWindow& Top() { return static_cast<NullWindow&>(*top); }
    // Types the text and then its last character's meaning: the caret is where "|" lands.
    std::wstring WithCaret()
    {
        // The "|" is inserted at the caret and stays in the prompt, so this helper can only end a
        // test.
        Top().Type(L"|");
        return prompt.Text();
    }

    Configuration settings;
    ConfigPaths paths;
    ConfigLoader loader{settings, paths};
    Session session;
    WindowEvents topEvents;
    std::unique_ptr<Window> top;
    NoColours host;
    test::RecordingHost commands;
    // Declared last, so it is built after the settings, session, loader and command host it takes,
    // and destroyed before them.
    CommandPrompt prompt{settings, session, loader, commands};
};

TEST_F(CommandPromptTest, EnterRunsTheLineAndEmptiesThePrompt)
{
    Top().Type(L"  Привет  ");
    Top().Type(std::wstring(1, kCharEnter));
    EXPECT_EQ(prompt.Text(), L"");
    EXPECT_EQ(session.lastCommand, L"привет") << "the interpreter got the line, trimmed and folded";
    // Running the line leaves the focus on the prompt.
    EXPECT_TRUE(prompt.GetWindow()->HasFocus());
}

TEST_F(CommandPromptTest, EnterOnAnEmptyPromptRunsNothing)
{
    session.lastCommand = L"before";
    Top().Type(std::wstring(1, kCharEnter));
    EXPECT_EQ(session.lastCommand, L"before");
    EXPECT_EQ(prompt.Text(), L"");
}

TEST_F(CommandPromptTest, TabInAnEmptyPromptRecallsTheLastCommandWithTheCaretAtTheEnd)
{
    Top().Type(L"открыть браузер");
    Top().Type(std::wstring(1, kCharEnter));
    ASSERT_EQ(prompt.Text(), L"");
    // With the prompt empty, Tab recalls the last line run instead of completing.
    Top().Type(std::wstring(1, kCharTab));
    EXPECT_EQ(WithCaret(), L"открыть браузер|");
}

TEST_F(CommandPromptTest, TabCompletesTheFirstMatchingAlias)
{
    Top().Type(L"открыть бл");
    EXPECT_EQ(session.completion, L"открыть блокнот") << "typing offers the matches";
    Top().Type(std::wstring(1, kCharTab));
    EXPECT_EQ(WithCaret(), L"открыть блокнот|");
}

TEST_F(CommandPromptTest, TabWithNothingToCompleteIsTyped)
{
    Top().Type(L"открыть xyz");
    EXPECT_EQ(session.completion, L"");
    Top().Type(std::wstring(1, kCharTab));
    // With no completion on offer, Tab is inserted as an ordinary character.
    EXPECT_EQ(prompt.Text(), L"открыть xyz\t");
}

TEST_F(CommandPromptTest, TabInAnEmptyPromptWithoutALastCommandIsTyped)
{
    Top().Type(std::wstring(1, kCharTab));
    // An empty prompt with no earlier command also inserts the Tab literally.
    EXPECT_EQ(prompt.Text(), L"\t");
}

TEST_F(CommandPromptTest, EditingKeepsTheSuggestionsCurrent)
{
    Top().Type(L"открыть б");
    EXPECT_EQ(session.completion, L"открыть блокнот");
    Top().Type(L"р");
    EXPECT_EQ(session.completion, L"открыть браузер");
    // Backspace takes the text back to "открыть б", so the suggestion is worked out again on
    // deletion as well as on insertion.
    Top().Type(std::wstring(1, kCharBackspace));
    EXPECT_EQ(session.completion, L"открыть блокнот");
}

} // namespace
} // namespace malvory
