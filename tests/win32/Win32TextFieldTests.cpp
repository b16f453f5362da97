// The prompt's field as the system's EDIT: what reaches the owner first, what the EDIT does when it is passed on,
// and what automation reads. Windows need a display: under Wine the test runs inside its own Xvfb.
#include "common/Text.h"
#include "platform/Clipboard.h"
#include "platform/EventLoop.h"
#include "platform/Font.h"
#include "platform/win32/Win32Connection.h"
#include "platform/win32/Win32TextField.h"
#include "ui/EditControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace malvory {
namespace {

constexpr int kFieldId = 209;

// Fills the owner's side of the control: commands are ignored, and every state gets the same fixed
// colours, so the tests depend only on how the field handles text.
class Host final : public ControlHost {
public:
    void OnCommand(int) override {}
    ControlColours ColoursFor(int, ControlState) override
    {
        return {{0, 122, 204}, Colour{45, 45, 48}, std::nullopt, std::nullopt};
    }
};

// As the prompt: Enter is the owner's own, everything else goes on to the field.
class OwnedField final : public EditControl {
public:
    // Records each character first. Enter stops here and never reaches the text. Every other
    // character, including the paste and select-all controls, goes on to the base EditControl.
    void OnChar(wchar_t character) override
    {
        characters.push_back(character);
        if (character != kCharEnter)
            EditControl::OnChar(character);
    }
    // Records the key. It goes on to EditControl only while passKeys holds, so a test can clear
    // passKeys to check that an unforwarded key leaves the caret where it was.
    void OnKeyDown(const KeyEvent& key) override
    {
        keys.push_back(key.key);
        if (passKeys)
            EditControl::OnKeyDown(key);
    }

    // Every character the owner received through WM_CHAR, in order, including an Enter that never
    // reaches the text.
    std::wstring characters;
    std::vector<Key> keys;
    bool passKeys = true;
};

class Win32TextFieldTest : public testing::Test {
protected:
    // Opens the event loop and a shown top window, then creates the field in it and gives it
    // focus. A missing window system or display skips the test rather than failing it.
    void SetUp() override
    {
        if (!EventLoop::Open())
            GTEST_SKIP() << "no window system";
        WindowOptions options;
        options.instance = "terminal";
        options.rect = {100, 100, 500, 200};
        auto created = Window::Create(options, topEvents);
        if (!created)
            GTEST_SKIP() << "no display for windows";
        top = std::move(*created);
        top->Show();
        ASSERT_TRUE(field.Create(*top, host, kFieldId, L"", {25, 50, 375, 70}));
        field.SetFont(Font::Create({L"Tahoma", 16, 400}));
        field.GetWindow()->SetFocus();
    }
    void TearDown() override
    {
        // The window is released before EventLoop::Close, the reverse of the order SetUp opened
        // them in.
        top.reset();
        EventLoop::Close();
    }

    HWND Edit() const { return Win32HandleOf(*field.GetWindow()); }
    // SendMessageW to a window of this thread is handled before it returns, so each check after a
    // Send sees the message already processed.
    void Send(UINT message, WPARAM wParam) { SendMessageW(Edit(), message, wParam, 0); }
    void Type(std::wstring_view characters)
    {
        for (wchar_t c : characters)
            Send(WM_CHAR, c);
    }
    // As automation reads it, through the message.
    std::wstring WindowText() const
    {
        // The 256-unit buffer bounds what is read. WM_GETTEXT returns the count copied without the
        // terminator, and that count becomes the string's length.
        wchar_t buffer[256] = {};
        const LRESULT length = SendMessageW(Edit(), WM_GETTEXT, 256, reinterpret_cast<LPARAM>(buffer));
        return std::wstring(buffer, static_cast<size_t>(length));
    }

    WindowEvents topEvents;
    std::unique_ptr<Window> top;
    Host host;
    OwnedField field;
};

TEST_F(Win32TextFieldTest, IsTheSystemsEditWithTheControlsIdentifier)
{
    ASSERT_NE(field.GetWindow()->TextField(), nullptr);
    wchar_t name[32] = {};
    GetClassNameW(Edit(), name, 32);
    EXPECT_EQ(CompareStringOrdinal(name, -1, L"Edit", -1, TRUE), CSTR_EQUAL);
    EXPECT_EQ(GetDlgCtrlID(Edit()), kFieldId);
    EXPECT_EQ(GetParent(Edit()), Win32HandleOf(*top));
}

TEST_F(Win32TextFieldTest, CharactersReachTheOwnerBeforeTheField)
{
    // The carriage return shows up in characters but in neither Text() nor the EDIT's own text,
    // because OwnedField keeps it from the base control.
    Type(L"ab\rв");
    EXPECT_EQ(field.characters, L"ab\rв");
    EXPECT_EQ(field.Text(), L"abв");
    EXPECT_EQ(WindowText(), L"abв");
}

TEST_F(Win32TextFieldTest, CtrlEnterAndCtrlBackspaceArriveAsTheX11BackendGivesThem)
{
    Type(L"ab");
    // Windows sends these raw units for Ctrl+Enter and Ctrl+Backspace. The owner must record them
    // already translated, as shown on the next lines.
    Send(WM_CHAR, 0x0A);
    Send(WM_CHAR, 0x7F);
    EXPECT_EQ(field.characters, std::wstring(L"ab") + kCharEnter + kCharBackspace);
}

TEST_F(Win32TextFieldTest, TabPassedOnIsInsertedAsInTheOriginalMultiLinePrompt)
{
    Type(L"a\tb");
    EXPECT_EQ(WindowText(), L"a\tb");
}

TEST_F(Win32TextFieldTest, KeysReachTheOwnerAndMoveTheCaretOnlyWhenPassedOn)
{
    Type(L"ab");
    // Left puts the caret between a and b, so x lands there and gives "axb".
    Send(WM_KEYDOWN, VK_LEFT);
    Type(L"x");
    EXPECT_EQ(WindowText(), L"axb");
    // With passKeys cleared, Home is recorded but not passed on, so the caret stays after x and y
    // gives "axyb".
    field.passKeys = false;
    Send(WM_KEYDOWN, VK_HOME);
    Type(L"y");
    EXPECT_EQ(WindowText(), L"axyb");
    EXPECT_EQ(field.keys, (std::vector<Key>{Key::Left, Key::Home}));
}

TEST_F(Win32TextFieldTest, SetTextPutsTheCaretAtTheStartAndMoveCaretToEndAfterTheLast)
{
    // SetText leaves the caret at 0, so "<" goes in front. Only after MoveCaretToEnd does ">" land
    // after the last letter.
    field.SetText(L"открыть");
    Type(L"<");
    EXPECT_EQ(field.Text(), L"<открыть");
    field.MoveCaretToEnd();
    Type(L">");
    EXPECT_EQ(field.Text(), L"<открыть>");
}

TEST_F(Win32TextFieldTest, ChangesTheFieldMakesByItselfReachTheText)
{
    field.SetText(L"open notepad");
    // Selecting [0,5) and clearing removes "open " inside the EDIT without any WM_CHAR, and Text()
    // must still follow the change.
    SendMessageW(Edit(), EM_SETSEL, 0, 5);
    Send(WM_CLEAR, 0);
    EXPECT_EQ(field.Text(), L"notepad");
    // As automation sets it.
    SendMessageW(Edit(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"найти котят"));
    EXPECT_EQ(field.Text(), L"найти котят");
    // The empty characters string shows that neither the clear nor WM_SETTEXT went through OnChar.
    EXPECT_TRUE(field.characters.empty());
}

TEST_F(Win32TextFieldTest, HoldsAtMostTheLongestPhraseAndNeverHalfAPair)
{
    const std::wstring pair{static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)};
    const std::wstring almostFull(kMaxPhraseLength - 1, L'a');
    struct Row {
        const char* name;
        std::wstring start; // set, with the caret then at the end
        std::wstring typed;
        std::wstring pasted;
        std::wstring expected;
    };
    // almostFull is one unit under kMaxPhraseLength. So typing "bc" keeps only "b", and a
    // surrogate pair, needing two units, keeps neither half. With two units free, pasting "bcd"
    // keeps "bc".
    const Row rows[] = {
        {"ALongTextSetIsCut", std::wstring(200000, L'a'), L"", L"", std::wstring(kMaxPhraseLength, L'a')},
        {"TypingStopsAtTheLimit", almostFull, L"bc", L"", almostFull + L"b"},
        {"APairTypedAtTheLimitIsLeftOut", almostFull, pair, L"", almostFull},
        {"APasteIsCutAtTheLimit", std::wstring(kMaxPhraseLength - 2, L'a'), L"", L"bcd",
         std::wstring(kMaxPhraseLength - 2, L'a') + L"bc"},
        {"APairPastedAcrossTheLimitIsLeftOut", almostFull, L"", pair + L"b", almostFull},
    };
    // Each row starts again from SetText and MoveCaretToEnd, so no row depends on the one before
    // it.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        field.SetText(row.start);
        field.MoveCaretToEnd();
        Type(row.typed);
        if (!row.pasted.empty()) {
            // The text goes on the clipboard, and the paste character is then typed, so the paste
            // arrives through OnChar like any other key.
            SetSelectionText(*top, Selection::Clipboard, row.pasted);
            Type(std::wstring(1, kCharPaste));
        }
        // Comparing the sizes first reports a mismatch as two lengths rather than as strings
        // thousands of characters long.
        EXPECT_EQ(field.Text().size(), row.expected.size());
        EXPECT_EQ(field.Text(), row.expected);
    }
}

struct WordCase {
    const wchar_t* text;
    const wchar_t* expected;
};

// Ctrl+Backspace with the caret at the end.
const WordCase kWordCases[] = {
    {L"открыть блокнот", L"открыть "},
    {L"открыть блокнот  ", L"открыть "},
    {L"open", L""},
    {L"", L""},
    {L"search a.b", L"search a."},
    {L"search a...", L"search a"},
    {L"run_it now", L"run_it "},
};

// In each case the caret is at the end. Trailing blanks go with the word before them, and a run of
// punctuation counts as a word of its own, so "a..." loses only the dots.
TEST_F(Win32TextFieldTest, CtrlBackspaceDeletesTheWordBeforeTheCaret)
{
    for (const auto& c : kWordCases) {
        SCOPED_TRACE(testing::Message() << "text: '" << c.text << "'");
        field.SetText(c.text);
        field.MoveCaretToEnd();
        Send(WM_CHAR, 0x7F);
        EXPECT_EQ(field.Text(), c.expected);
        EXPECT_EQ(WindowText(), c.expected);
    }
}

TEST_F(Win32TextFieldTest, CtrlBackspaceAsWineGivesItDeletesAWordToo)
{
    field.SetText(L"открыть блокнот");
    field.MoveCaretToEnd();
    // Marks Control as held in this thread's keyboard state, so that a plain VK_BACK character
    // reads as Ctrl+Backspace.
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    Send(WM_CHAR, VK_BACK);
    // Control is released straight after the send, before any check, so nothing later in the
    // process sees it held.
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    EXPECT_EQ(field.Text(), L"открыть ");
    // The owner receives only kCharBackspace, never the raw VK_BACK unit.
    EXPECT_EQ(field.characters, std::wstring(1, kCharBackspace));
}

TEST_F(Win32TextFieldTest, CtrlBackspaceDeletesASelectionAndCtrlASelectsAll)
{
    field.SetText(L"open notepad");
    // With "op" selected, Ctrl+Backspace removes just the selection rather than a word. Select-all
    // then makes x replace the whole remaining text.
    SendMessageW(Edit(), EM_SETSEL, 0, 2);
    Send(WM_CHAR, 0x7F);
    EXPECT_EQ(field.Text(), L"en notepad");
    Send(WM_CHAR, kCharSelectAll);
    Type(L"x");
    EXPECT_EQ(field.Text(), L"x");
}

struct StartCase {
    const wchar_t* text;
    size_t caret;
    size_t expected;
};

// In "ab cd", caret 5 or 4 sits in "cd", whose run starts at 3. From caret 3 the blank before it
// is skipped and "ab" leads back to 0. In "a,," the commas form one run starting at 1.
const StartCase kStartCases[] = {
    {L"ab cd", 5, 3}, {L"ab cd", 4, 3}, {L"ab cd", 3, 0},
    {L"ab  ", 4, 0},  {L"a,,", 3, 1},   {L"a\U0001F600", 3, 1}, // a pair goes whole
    {L"ab", 9, 0},                                              // a caret past the end counts from the end
};

// Each case gives a text and a caret and expects the start of the previous word.
TEST(Win32PreviousWordStart, SkipsBlanksThenOneRun)
{
    for (const auto& c : kStartCases) {
        SCOPED_TRACE(testing::Message() << "text: '" << c.text << "' caret " << c.caret);
        EXPECT_EQ(Win32PreviousWordStart(c.text, c.caret), c.expected);
    }
}

} // namespace
} // namespace malvory
