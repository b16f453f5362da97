// The edit field headless, on the null backend: what a person types, selects and pastes, and what it draws.
#include "platform/Clipboard.h"
#include "platform/Font.h"
#include "platform/null/NullBackend.h"
#include "ui/EditControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace malvory {
namespace {

// The host hands every state these two colours, so the paint calls can be told apart: fills in
// kText are the caret or the selection block, and fills in kBack are the background.
constexpr Colour kText{10, 20, 30};
constexpr Colour kBack{250, 240, 230};
// The null backend's 16-pixel font is 8 pixels a character.
constexpr int kCharacter = 8;
// 200 pixels wide holds 25 characters of 8 pixels each; the field is one 16-pixel line high.
constexpr Rect kFieldRect{0, 0, 200, 16};

// Records the command ids the field sends; the typing test expects none. ColoursFor leaves the
// last two colours unset.
class RecordingHost final : public ControlHost {
public:
    void OnCommand(int id) override { commands.push_back(id); }
    ControlColours ColoursFor(int, ControlState) override { return {kText, kBack, std::nullopt, std::nullopt}; }
    std::vector<int> commands;
};

class EditControlTest : public testing::Test {
protected:
    // Each test starts from a reset null backend with a shown top window. Field id 42 sits inside
    // it, using the 16-pixel font that kCharacter relies on, and holds the focus.
    void SetUp() override
    {
        // Resetting before and after each test keeps one test's windows and focus from reaching
        // the next.
        ResetNullBackend();
        WindowOptions options;
        options.instance = "top";
        options.rect = {100, 100, 400, 200};
        auto created = Window::Create(options, topEvents);
        ASSERT_TRUE(created);
        top = std::move(*created);
        top->Show();
        ASSERT_TRUE(field.Create(*top, host, 42, L"", kFieldRect));
        field.SetFont(Font::Create({L"Tahoma", 16, 400}));
        field.GetWindow()->SetFocus();
    }
    void TearDown() override { ResetNullBackend(); }

    NullWindow& Top() { return static_cast<NullWindow&>(*top); }
    NullWindow& Field() { return static_cast<NullWindow&>(*field.GetWindow()); }
    // Reads the named selection through the top window. It is nullopt while nothing has been
    // offered.
    std::optional<std::wstring> Selection(Selection which) { return ReadSelectionText(*top, which); }
    // The latest paint of the field, after the loop's turn.
    const std::vector<PaintCall>& Painted()
    {
        // Running the posted tasks first means any repaint waiting on the loop has happened before
        // LastPaint is read.
        NullEventLoop::RunPostedTasks();
        return Field().LastPaint();
    }

    WindowEvents topEvents;
    std::unique_ptr<Window> top;
    RecordingHost host;
    EditControl field;
};

// One thing a person does: type characters, or press a key without one.
struct Step {
    std::wstring characters;
    // Key::Other marks a step of typed characters; any other key is pressed with modifiers
    // instead.
    Key key = Key::Other;
    unsigned modifiers = kNoModifier;
};
Step Chars(std::wstring text)
{
    return {std::move(text)};
}
Step Press(Key key, unsigned modifiers = kNoModifier)
{
    return {L"", key, modifiers};
}

struct TypingCase {
    const char* name;
    std::vector<Step> steps;
    std::wstring text;
    size_t caret;
};

// The control characters that arrive in typed text for select-all, copy, paste, cut and backspace.
// The field acts on them as commands and does not insert them.
const std::wstring kCtrlA(1, kCharSelectAll), kCtrlC(1, kCharCopy), kCtrlV(1, kCharPaste), kCtrlX(1, kCharCut),
    kBackspace(1, kCharBackspace);

// caret is where the next character would go after all the steps. For example, in CutThenPaste the
// cut of "c" leaves "ab", and the paste at Home gives "cab" with the caret after the one pasted
// character.
const TypingCase kTypingCases[] = {
    {"CyrillicAndLatin", {Chars(L"открыть notepad")}, L"открыть notepad", 15},
    {"BackspaceBeforeTheCaret", {Chars(L"abc"), Press(Key::Left), Chars(kBackspace)}, L"ac", 1},
    {"BackspaceAtTheStart", {Chars(L"abc"), Press(Key::Home), Chars(kBackspace)}, L"abc", 0},
    {"DeleteAfterTheCaret", {Chars(L"abc"), Press(Key::Home), Press(Key::Delete)}, L"bc", 0},
    {"DeleteAtTheEnd", {Chars(L"abc"), Press(Key::Delete)}, L"abc", 3},
    {"InsertInTheMiddle", {Chars(L"ac"), Press(Key::Left), Chars(L"b")}, L"abc", 2},
    {"UpAndHomeGoToTheStartDownAndEndToTheEnd",
     {Chars(L"bc"), Press(Key::Up), Chars(L"a"), Press(Key::Down), Chars(L"d"), Press(Key::Home), Chars(L"<"),
      Press(Key::End), Chars(L">")},
     L"<abcd>",
     6},
    {"ShiftLeftSelectsAndTypingReplaces",
     {Chars(L"abcd"), Press(Key::Left, kShift), Press(Key::Left, kShift), Chars(L"X")},
     L"abX",
     3},
    {"ShiftHomeSelectsToTheStart", {Chars(L"abcd"), Press(Key::Home, kShift), Chars(L"X")}, L"X", 1},
    {"BackspaceDeletesTheSelection",
     {Chars(L"abcd"), Press(Key::Home), Press(Key::Right, kShift), Press(Key::Right, kShift), Chars(kBackspace)},
     L"cd",
     0},
    {"LeftWithoutShiftDropsTheSelection",
     {Chars(L"abcd"), Press(Key::Left, kShift), Press(Key::Left), Chars(L"X")},
     L"abcXd",
     4},
    {"SelectAllThenType", {Chars(L"abc"), Chars(kCtrlA), Chars(L"z")}, L"z", 1},
    {"ControlCharactersAreIgnored", {Chars(L"a\r\x1b\x7f\x02")}, L"a", 1},
    {"TabIsTyped", {Chars(L"a\tb")}, L"a\tb", 3},
    {"CutThenPaste",
     {Chars(L"abc"), Press(Key::Left, kShift), Chars(kCtrlX), Press(Key::Home), Chars(kCtrlV)},
     L"cab",
     1},
    {"CopyKeepsTheText", {Chars(L"abc"), Chars(kCtrlA), Chars(kCtrlC), Press(Key::End), Chars(kCtrlV)}, L"abcabc", 6},
    {"CutWithoutASelectionDoesNothing", {Chars(L"abc"), Chars(kCtrlX), Chars(kCtrlV)}, L"abc", 3},
    {"PasteWithAnEmptyClipboardDoesNothing", {Chars(L"abc"), Chars(kCtrlV)}, L"abc", 3},
    {"PasteReplacesTheSelection",
     {Chars(L"xy"), Chars(kCtrlA), Chars(kCtrlC), Chars(L"abc"), Press(Key::Left, kShift), Chars(kCtrlV)},
     L"abxy",
     4},
    {"ShiftDeleteCutsShiftInsertPastes",
     {Chars(L"abc"), Press(Key::Left, kShift), Press(Key::Delete, kShift), Press(Key::Home),
      Press(Key::Insert, kShift)},
     L"cab",
     1},
    {"ControlInsertCopies",
     {Chars(L"ab"), Chars(kCtrlA), Press(Key::Insert, kControl), Press(Key::End), Press(Key::Insert, kShift)},
     L"abab",
     4},
    {"InsertAloneDoesNothing", {Chars(L"ab"), Press(Key::Left), Press(Key::Insert), Chars(L"X")}, L"aXb", 2},
};

TEST_F(EditControlTest, DrawsItselfWhereTheBackendHasNoTextFieldOfItsOwn)
{
    // With no native text field from the null backend, the field is a plain child window whose
    // instance name is its id.
    EXPECT_EQ(field.GetWindow()->TextField(), nullptr);
    EXPECT_EQ(Field().Style(), WindowStyle::Child);
    EXPECT_EQ(Field().Instance(), "42");
}

TEST_F(EditControlTest, TypingEditsTheTextAtTheCaret)
{
    for (const TypingCase& c : kTypingCases) {
        SCOPED_TRACE(c.name);
        // Clearing the clipboard and text per case stops a cut or copy in one case from feeding a
        // paste in the next.
        NullClipboard::Reset();
        field.SetText(L"");
        for (const Step& step : c.steps) {
            // A step with a real key goes in as a key press; otherwise its characters are typed.
            // Both go through the top window, and focus routes them to the field.
            if (step.key != Key::Other)
                Top().PressKey(step.key, step.modifiers);
            else
                Top().Type(step.characters);
        }
        EXPECT_EQ(field.Text(), c.text);
        // The caret is where the next character goes.
        Top().Type(L"|");
        // Inserting "|" at the expected caret shows where the typed bar must land.
        std::wstring withCaret = c.text;
        withCaret.insert(c.caret, L"|");
        EXPECT_EQ(field.Text(), withCaret);
        // Editing, selecting and clipboard keys never send the host a command.
        EXPECT_TRUE(host.commands.empty());
    }
}

TEST_F(EditControlTest, KeysReachOnlyTheFocusedField)
{
    // A second field, id 43, sits below the first. Text typed into the top window reaches only
    // whichever field holds the focus.
    EditControl other;
    ASSERT_TRUE(other.Create(*top, host, 43, L"", {0, 20, 200, 36}));
    Top().Type(L"a");
    other.GetWindow()->SetFocus();
    Top().Type(L"b");
    EXPECT_EQ(field.Text(), L"a");
    EXPECT_EQ(other.Text(), L"b");
}

TEST_F(EditControlTest, SelectingWithTheKeyboardOffersThePrimarySelection)
{
    Top().Type(L"open notepad");
    // Typing alone selects nothing, so nothing is offered.
    EXPECT_EQ(Selection(Selection::Primary), std::nullopt);
    for (int i = 0; i < 7; ++i)
        Top().PressKey(Key::Left, kShift);
    EXPECT_EQ(Selection(Selection::Primary), L"notepad");
    Top().Type(kCtrlA);
    EXPECT_EQ(Selection(Selection::Primary), L"open notepad");
    // Selecting fills only the primary selection; the clipboard stays empty.
    EXPECT_EQ(Selection(Selection::Clipboard), std::nullopt);
}

struct ClickCase {
    int x;
    size_t caret;
};
// Characters are 8 pixels wide; a click goes before the character whose left half it hits.
const ClickCase kClickCases[] = {{0, 0}, {4, 0}, {5, 1}, {12, 1}, {13, 2}, {20, 2}, {44, 5}, {45, 6}, {190, 6}};

// A point exactly halfway between boundaries, such as 4, 12 or 44, goes to the left one. Anything
// past the end of "abcdef" at 48 pixels, such as 190, gives 6.
TEST_F(EditControlTest, AClickPutsTheCaretAtTheNearestCharacterBoundary)
{
    for (const ClickCase& c : kClickCases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x);
        field.SetText(L"abcdef");
        Field().PressMouse({c.x, 5});
        Field().ReleaseMouse({c.x, 5});
        Top().Type(L"|");
        std::wstring expected = L"abcdef";
        expected.insert(c.caret, L"|");
        EXPECT_EQ(field.Text(), expected);
    }
}

TEST_F(EditControlTest, APressFocusesTheField)
{
    // Focus moves to the top window first, so that the press is what gives the field its focus.
    top->SetFocus();
    EXPECT_FALSE(Field().HasFocus());
    Field().PressMouse({1, 1});
    EXPECT_TRUE(Field().HasFocus());
}

TEST_F(EditControlTest, DraggingSelectsAndOffersThePrimarySelectionOnRelease)
{
    field.SetText(L"abcdef");
    // The press lands at boundary 4 and the drag goes to boundary 1, so the selection covers 1 to
    // 4, "bcd".
    Field().PressMouse({4 * kCharacter, 5});
    Field().MoveMouse({1 * kCharacter, 5});
    // Nothing is offered while the button is still down.
    EXPECT_EQ(Selection(Selection::Primary), std::nullopt);
    Field().ReleaseMouse({1 * kCharacter, 5});
    EXPECT_EQ(Selection(Selection::Primary), L"bcd");
    // Moving after the release selects nothing more.
    Field().MoveMouse({6 * kCharacter, 5});
    // X replaces only "bcd", which shows that the move after the release did not extend the
    // selection.
    Top().Type(L"X");
    EXPECT_EQ(field.Text(), L"aXef");
}

TEST_F(EditControlTest, ADoubleClickSelectsEverything)
{
    field.SetText(L"open notepad");
    Field().PressMouse({10, 5});
    Field().ReleaseMouse({10, 5});
    // A click count of 2 on the second press makes it a double click.
    Field().PressMouse({10, 5}, MouseButton::Left, 2);
    Field().ReleaseMouse({10, 5});
    EXPECT_EQ(Selection(Selection::Primary), L"open notepad");
    Top().Type(L"x");
    EXPECT_EQ(field.Text(), L"x");
}

TEST_F(EditControlTest, TheMiddleButtonPastesThePrimarySelectionWhereItIsPressed)
{
    // "ZZ" is offered as the primary selection. The middle press at 16 pixels pastes it at
    // boundary 2 without moving any selection into the field.
    SetSelectionText(*top, Selection::Primary, L"ZZ");
    field.SetText(L"abcd");
    Field().PressMouse({2 * kCharacter, 5}, MouseButton::Middle);
    EXPECT_EQ(field.Text(), L"abZZcd");
    // After the null clipboard is reset there is no primary text, so a middle press leaves the
    // text alone.
    NullClipboard::Reset();
    Field().PressMouse({0, 5}, MouseButton::Middle);
    EXPECT_EQ(field.Text(), L"abZZcd");
}

TEST_F(EditControlTest, TheWindowTextFollowsTheField)
{
    // The window's own text follows both typing and SetText.
    Top().Type(L"abc");
    EXPECT_EQ(Field().Text(), L"abc");
    field.SetText(L"new");
    EXPECT_EQ(Field().Text(), L"new");
}

// Finds the first text run whose text equals text exactly and returns it with its rectangle and
// colour.
std::optional<PaintCall> FindText(const std::vector<PaintCall>& calls, std::wstring_view text)
{
    for (const PaintCall& call : calls)
        if (call.kind == PaintCall::Kind::Text && call.text == text)
            return call;
    return std::nullopt;
}

// The caret is the one-pixel-wide fill in the text colour.
std::optional<Rect> FindCaret(const std::vector<PaintCall>& calls)
{
    for (const PaintCall& call : calls)
        if (call.kind == PaintCall::Kind::Fill && call.rect.Width() == 1 && call.colour == kText)
            return call.rect;
    return std::nullopt;
}

TEST_F(EditControlTest, PaintsTheTextOnItsBackgroundAndTheCaretWhenFocused)
{
    Top().Type(L"abc");
    const auto& calls = Painted();
    const auto text = FindText(calls, L"abc");
    ASSERT_TRUE(text);
    // Three characters at 8 pixels each put the run at 0 to 24, on one 16-pixel line.
    EXPECT_EQ(text->rect, Rect::FromSize(0, 0, 3 * kCharacter, 16));
    EXPECT_EQ(text->colour, kText);
    const bool background = std::any_of(calls.begin(), calls.end(), [](const PaintCall& call) {
        // The background fill covers just the run's width, 0 to 24.
        return call.kind == PaintCall::Kind::Fill && call.colour == kBack && call.rect == Rect{0, 0, 24, 16};
    });
    EXPECT_TRUE(background);
    // The caret is a 1-pixel column after the third character, at 24.
    EXPECT_EQ(FindCaret(calls), (Rect{24, 0, 25, 16}));

    top->SetFocus();
    // Losing focus repaints at once, so LastPaint is read without Painted's loop turn.
    EXPECT_EQ(FindCaret(Field().LastPaint()), std::nullopt) << "repainted at once without the caret";
}

TEST_F(EditControlTest, PaintsTheSelectionInverted)
{
    Top().Type(L"abcd");
    Top().PressKey(Key::Left);
    // Left moves the caret from 4 to 3, then two Shift+Left presses select 1 to 3, "bc".
    Top().PressKey(Key::Left, kShift);
    Top().PressKey(Key::Left, kShift);
    const auto& calls = Painted();
    const auto selected = FindText(calls, L"bc");
    ASSERT_TRUE(selected);
    // Selected text is drawn in the background colour over a text-coloured block at characters 1
    // to 3, which is pixels 8 to 24.
    EXPECT_EQ(selected->colour, kBack);
    const bool block = std::any_of(calls.begin(), calls.end(), [](const PaintCall& call) {
        return call.kind == PaintCall::Kind::Fill && call.colour == kText && call.rect == Rect{8, 0, 24, 16};
    });
    EXPECT_TRUE(block);
}

// The one text run of a paint without a selection.
std::optional<PaintCall> OnlyText(const std::vector<PaintCall>& calls)
{
    // Returns nullopt both when there is no run and when there are two or more. A paint split by a
    // selection therefore fails the caller's check.
    std::optional<PaintCall> found;
    for (const PaintCall& call : calls) {
        if (call.kind != PaintCall::Kind::Text)
            continue;
        if (found)
            return std::nullopt;
        found = call;
    }
    return found;
}

TEST_F(EditControlTest, ScrollsToKeepTheCaretInView)
{
    // 40 characters are 320 pixels in a 200-pixel field.
    const std::wstring longText(40, L'x');
    // After typing, the caret sits at the end, so the text is scrolled left past the field's
    // start.
    Top().Type(longText);
    auto text = OnlyText(Painted());
    ASSERT_TRUE(text);
    EXPECT_LT(text->rect.left, 0);
    EXPECT_EQ(text->rect.right, kFieldRect.Width() - 2) << "the end of the text stops short of the right edge";
    auto caret = FindCaret(Field().LastPaint());
    ASSERT_TRUE(caret);
    // The caret column lies inside the field.
    EXPECT_TRUE(kFieldRect.Contains({caret->left, 0}));

    // Home scrolls back so the text starts at 0 and the caret sits at the left edge.
    Top().PressKey(Key::Home);
    text = OnlyText(Painted());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->rect.left, 0);
    EXPECT_EQ(FindCaret(Field().LastPaint()), (Rect{0, 0, 1, 16}));
}

TEST_F(EditControlTest, MoveCaretToEndScrollsTheEndIntoView)
{
    field.SetText(std::wstring(40, L'y'));
    // SetText puts the caret at 0, so the start is shown. MoveCaretToEnd scrolls the end into
    // view, and typing then appends.
    EXPECT_EQ(OnlyText(Painted()).value().rect.left, 0);
    field.MoveCaretToEnd();
    EXPECT_LT(OnlyText(Painted()).value().rect.left, 0);
    Top().Type(L"z");
    EXPECT_EQ(field.Text(), std::wstring(40, L'y') + L"z");
}

TEST_F(EditControlTest, DrawsOnlyTheCharactersThatCanBeSeen)
{
    // Letters cycling through the alphabet fill the field to the cap, so starts_with and ends_with
    // can show which part was drawn.
    std::wstring full;
    for (size_t i = 0; i < kMaxPhraseLength; ++i)
        full += static_cast<wchar_t>(L'a' + i % 26);
    field.SetText(full);
    // Every character that reaches into the field, and one more at most on either side.
    constexpr size_t kMostVisible = kFieldRect.Width() / kCharacter + 2;
    // The count of 200 / 8 + 2 = 27 characters at most keeps the drawn run to a small slice of the
    // text, beginning with its first character.
    const auto start = OnlyText(Painted());
    ASSERT_TRUE(start);
    EXPECT_LE(start->text.size(), kMostVisible);
    EXPECT_EQ(start->rect.left, 0);
    EXPECT_TRUE(full.starts_with(start->text));

    field.MoveCaretToEnd();
    const auto end = OnlyText(Painted());
    ASSERT_TRUE(end);
    EXPECT_LE(end->text.size(), kMostVisible);
    // At the end, the run is the tail of the text, and its right edge stops 2 pixels short of the
    // field's.
    EXPECT_EQ(end->rect.right, kFieldRect.Width() - 2);
    EXPECT_TRUE(full.ends_with(end->text));

    // Everything selected: the inverted run is the visible part too.
    Top().Type(kCtrlA);
    // With everything selected, each run, inverted or not, stays within the visible count.
    for (const PaintCall& call : Painted()) {
        if (call.kind == PaintCall::Kind::Text) {
            EXPECT_LE(call.text.size(), kMostVisible);
        }
    }
}

TEST_F(EditControlTest, ATypedOrPastedTextStopsAtTheLongestPhrase)
{
    // Setting 200,000 characters keeps only the first kMaxPhraseLength, and the window text
    // matches.
    field.SetText(std::wstring(200000, L'a'));
    EXPECT_EQ(field.Text(), std::wstring(kMaxPhraseLength, L'a'));
    EXPECT_EQ(Field().Text(), field.Text());
    field.MoveCaretToEnd();
    // At the cap, a typed character adds nothing.
    Top().Type(L"b");
    EXPECT_EQ(field.Text(), std::wstring(kMaxPhraseLength, L'a'));
    SetSelectionText(*top, Selection::Clipboard, std::wstring(200000, L'c'));
    // Select-all followed by paste replaces the text with as many of the 200,000 pasted characters
    // as fit.
    Top().Type(kCtrlA + kCtrlV);
    EXPECT_EQ(field.Text(), std::wstring(kMaxPhraseLength, L'c'));
}

} // namespace
} // namespace malvory
