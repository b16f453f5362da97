// The flat button's state machine headless, on the null backend: hover, press, toggle and the click, seen
// through what it draws and the commands it sends.
#include "app/FlatButton.h"

#include "app/ViewTestSupport.h"
#include "platform/Font.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace malvory {
namespace {

// The button is 60 by 20 in its parent.
constexpr Rect kButtonRect{10, 10, 70, 30};
// Pointer points are sent to the button's own window: x 30 falls inside its width of 60.
constexpr Point kInside{30, 10};
// x 90 lies past the right edge.
constexpr Point kOutside{90, 10};

// Records each command id in the order it is sent, so the test can count clicks.
class RecordingHost final : public ControlHost {
public:
    void OnCommand(int id) override { commands.push_back(id); }
    ControlColours ColoursFor(int) override { return {}; }
    std::vector<int> commands;
};

// What the pointer does over the button, as a person does it.
enum class Pointer { MoveIn, MoveOut, Leave, Press, Release, ReleaseOutside, PressRight, ReleaseRight };

// One scripted pointer sequence and its expected outcome.
struct ButtonCase {
    const char* name;
    bool toggle;
    // The steps are replayed in order.
    std::vector<Pointer> steps;
    // The number of commands expected, each carrying id 210.
    int commands;
    // The final value of m_bChecked.
    bool checked;
    // The state whose ColoursOf colours must appear in the last paint.
    ButtonState look;
};

// A release counts as a click only when it lands over the button that was pressed. Leaving while
// pressed drops the hover, but moving back in shows the button down again. A toggle flips its
// checked flag once per click.
const ButtonCase kButtonCases[] = {
    {"RestsNormal", false, {}, 0, false, ButtonState::Normal},
    {"MovingInHovers", false, {Pointer::MoveIn}, 0, false, ButtonState::Hover},
    {"LeavingEndsTheHover", false, {Pointer::MoveIn, Pointer::Leave}, 0, false, ButtonState::Normal},
    {"PressingShowsItDown", false, {Pointer::MoveIn, Pointer::Press}, 0, false, ButtonState::Down},
    {"ReleaseInsideClicksOnce", false, {Pointer::MoveIn, Pointer::Press, Pointer::Release}, 1, false,
     ButtonState::Hover},
    {"APressIsOverTheButtonWithoutAMoveFirst", false, {Pointer::Press, Pointer::Release}, 1, false,
     ButtonState::Hover},
    {"ReleaseOutsideSendsNothing",
     false,
     {Pointer::MoveIn, Pointer::Press, Pointer::MoveOut, Pointer::Leave, Pointer::ReleaseOutside},
     0,
     false,
     ButtonState::Normal},
    {"ReenteringWhilePressedShowsItDownAgain",
     false,
     {Pointer::MoveIn, Pointer::Press, Pointer::MoveOut, Pointer::Leave, Pointer::MoveIn},
     0,
     false,
     ButtonState::Down},
    {"TheRightButtonDoesNothing", false, {Pointer::MoveIn, Pointer::PressRight, Pointer::ReleaseRight}, 0, false,
     ButtonState::Hover},
    {"TwoClicksTwoCommands",
     false,
     {Pointer::MoveIn, Pointer::Press, Pointer::Release, Pointer::Press, Pointer::Release},
     2,
     false,
     ButtonState::Hover},
    {"AToggleClickChecks", true, {Pointer::MoveIn, Pointer::Press, Pointer::Release}, 1, true,
     ButtonState::CheckedHover},
    {"ACheckedToggleLeftAloneLooksChecked",
     true,
     {Pointer::MoveIn, Pointer::Press, Pointer::Release, Pointer::Leave},
     1,
     true,
     ButtonState::CheckedNormal},
    {"ACheckedTogglePressedLooksCheckedDown",
     true,
     {Pointer::MoveIn, Pointer::Press, Pointer::Release, Pointer::Press},
     1,
     true,
     ButtonState::CheckedDown},
    {"ASecondToggleClickUnchecks",
     true,
     {Pointer::MoveIn, Pointer::Press, Pointer::Release, Pointer::Press, Pointer::Release},
     2,
     false,
     ButtonState::Hover},
    {"AToggleReenteredAndReleasedInsideClicksAndChecks",
     true,
     {Pointer::MoveIn, Pointer::Press, Pointer::MoveOut, Pointer::Leave, Pointer::MoveIn, Pointer::Release},
     1,
     true,
     ButtonState::CheckedHover},
    {"AToggleReleasedOutsideStaysUnchecked",
     true,
     {Pointer::MoveIn, Pointer::Press, Pointer::MoveOut, Pointer::Leave, Pointer::ReleaseOutside},
     0,
     false,
     ButtonState::Normal},
};

// Lets gtest print a case by its name rather than as raw bytes.
void PrintTo(const ButtonCase& c, std::ostream* out)
{
    *out << c.name;
}

class FlatButtonTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetNullBackend();
        UseDistinctColours(settings);
        WindowOptions options;
        options.rect = {0, 0, 200, 100};
        auto created = Window::Create(options, parentEvents);
        ASSERT_TRUE(created);
        parent = std::move(*created);
        parent->Show();
        // The id 210 is the one every expected command vector is filled with.
        ASSERT_TRUE(button.Create(*parent, host, 210, L"R", kButtonRect));
        button.SetFont(Font::Create({L"Tahoma", 16, 400}));
        // Any tasks queued while creating and showing the button run first, so every case starts
        // from a settled button.
        NullEventLoop::RunPostedTasks();
    }
    void TearDown() override { ResetNullBackend(); }

    NullWindow& Button() { return static_cast<NullWindow&>(*button.GetWindow()); }
    void Do(Pointer step)
    {
        switch (step) {
        case Pointer::MoveIn: Button().MoveMouse(kInside); break;
        case Pointer::MoveOut: Button().MoveMouse(kOutside); break;
        case Pointer::Leave: Button().LeaveMouse(); break;
        case Pointer::Press: Button().PressMouse(kInside); break;
        case Pointer::Release: Button().ReleaseMouse(kInside); break;
        case Pointer::ReleaseOutside: Button().ReleaseMouse(kOutside); break;
        case Pointer::PressRight: Button().PressMouse(kInside, MouseButton::Right); break;
        case Pointer::ReleaseRight: Button().ReleaseMouse(kInside, MouseButton::Right); break;
        }
    }

    SettingsStore settings;
    WindowEvents parentEvents;
    std::unique_ptr<Window> parent;
    RecordingHost host;
    CFlatButton button{settings};
};

class FlatButtonStates : public FlatButtonTest, public testing::WithParamInterface<ButtonCase> {};

TEST_P(FlatButtonStates, FollowThePointer)
{
    const ButtonCase& c = GetParam();
    // The toggle flag is set directly, before any pointer step.
    button.m_bToggle = c.toggle;
    for (Pointer step : c.steps)
        Do(step);
    // Work posted during the steps runs before the commands and the look are checked.
    NullEventLoop::RunPostedTasks();
    // This builds c.commands copies of 210: 2 gives {210, 210}, and 0 gives an empty vector.
    EXPECT_EQ(host.commands, std::vector<int>(c.commands, 210));
    EXPECT_EQ(button.m_bChecked, c.checked);
    // The colours the button last painted must match the expected state's colours.
    EXPECT_EQ(ButtonLook(Button()), ColoursOf(c.look, settings));
}

// Each case's name becomes the test name, so names must stay unique and be valid identifiers.
INSTANTIATE_TEST_SUITE_P(Pointer, FlatButtonStates, testing::ValuesIn(kButtonCases),
                         [](const testing::TestParamInfo<ButtonCase>& param) { return param.param.name; });

TEST_F(FlatButtonTest, RedrawPaintsTheCheckedStateAtOnce)
{
    // Redraw paints synchronously: exactly one more paint is counted without running the loop.
    const int before = Button().PaintCount();
    button.m_bChecked = true;
    button.Redraw();
    EXPECT_EQ(Button().PaintCount(), before + 1);
    EXPECT_EQ(ButtonLook(Button()), ColoursOf(ButtonState::CheckedNormal, settings));
}

TEST_F(FlatButtonTest, DrawsItsTextCentred)
{
    const auto texts = Button().PaintedTexts();
    ASSERT_EQ(texts, std::vector<std::wstring>{L"R"});
    for (const PaintCall& call : Button().LastPaint()) {
        if (call.kind == PaintCall::Kind::Text) {
            // An 8 by 16 text box for "R" centred in the 60 by 20 button starts at ((60 - 8) / 2,
            // (20 - 16) / 2), which is (26, 2).
            EXPECT_EQ(call.rect, Rect::FromSize((60 - 8) / 2, (20 - 16) / 2, 8, 16));
        }
    }
}

TEST_F(FlatButtonTest, ShowsTheHandOverIt)
{
    // The hand pointer is present straight after creation, with no pointer movement first.
    EXPECT_EQ(Button().Cursor(), PointerShape::Hand);
}

} // namespace
} // namespace malvory
