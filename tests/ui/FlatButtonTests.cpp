// The flat button's state machine headless, on the null backend: hover, press, toggle and the click, seen
// through what it draws and the commands it sends.
#include "ui/FlatButton.h"

#include "platform/Font.h"
#include "platform/null/NullBackend.h"
#include "support/ButtonLook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <vector>

namespace malvory {
namespace {

// Read as left, top, right and bottom, this makes the button 60 wide and 20 tall, sizes the
// centred-text test works from.
constexpr Rect kButtonRect{10, 10, 70, 30};
// Pointer positions are in the button's own coordinates: x 30 lies within its 60-pixel width, x 90
// beyond it.
constexpr Point kInside{30, 10};
constexpr Point kOutside{90, 10};

// Every state in colours of its own, so that a colour tells which state painted it.
ControlColours ColoursOf(ControlState state)
{
    // A state numbered 3 gives first channel 30 in all four colours. States stay told apart only
    // while ten times their number fits in a byte.
    const auto n = static_cast<std::uint8_t>(10 * static_cast<int>(state));
    return {Colour{n, 1, 1}, Colour{n, 2, 2}, Colour{n, 2, 2}, Colour{n, 3, 3}};
}

// Stands in as the button's host, recording each command id in arrival order. Colours are given by
// state alone, ignoring the id, so a look can be checked against ColoursOf.
class RecordingHost final : public ControlHost {
public:
    void OnCommand(int id) override { commands.push_back(id); }
    ControlColours ColoursFor(int, ControlState state) override { return ColoursOf(state); }
    std::vector<int> commands;
};

// What the pointer does over the button, as a person does it.
enum class Pointer { MoveIn, MoveOut, Leave, Press, Release, ReleaseOutside, PressRight, ReleaseRight };

// One scripted scenario: the steps run in order, then the host must hold exactly `commands` copies
// of id 210, and the button must show `look`'s colours.
struct ButtonCase {
    const char* name;
    bool toggle;
    std::vector<Pointer> steps;
    int commands;
    bool checked;
    ControlState look;
};

struct StateCase {
    bool checked;
    bool hover;
    bool pressed;
    ControlState expected;
};

TEST(ChooseButtonState, CoversEveryStateThatArises)
{
    const StateCase cases[] = {
        {false, false, false, ControlState::Normal},
        {false, true, false, ControlState::Hover},
        {false, true, true, ControlState::Down},
        {true, false, false, ControlState::CheckedNormal},
        {true, true, false, ControlState::CheckedHover},
        {true, true, true, ControlState::CheckedDown},
        // A press is forgotten once the cursor has left.
        {false, false, true, ControlState::Normal},
        {true, false, true, ControlState::CheckedNormal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "checked " << c.checked << " hover " << c.hover << " pressed " << c.pressed);
        // The trace prints the inputs, so a failing row can be told from the others.
        EXPECT_EQ(ChooseButtonState(c.checked, c.hover, c.pressed), c.expected);
    }
}

// Each row starts from a fresh push button, or a toggle when `toggle` is set. A release outside is
// preceded by MoveOut and Leave, as a real pointer leaving would be.
const ButtonCase kButtonCases[] = {
    {"RestsNormal", false, {}, 0, false, ControlState::Normal},
    {"MovingInHovers", false, {Pointer::MoveIn}, 0, false, ControlState::Hover},
    {"LeavingEndsTheHover", false, {Pointer::MoveIn, Pointer::Leave}, 0, false, ControlState::Normal},
    {"PressingShowsItDown", false, {Pointer::MoveIn, Pointer::Press}, 0, false, ControlState::Down},
    {"ReleaseInsideClicksOnce",
     false,
     {Pointer::MoveIn, Pointer::Press, Pointer::Release},
     1,
     false,
     ControlState::Hover},
    {"APressIsOverTheButtonWithoutAMoveFirst",
     false,
     {Pointer::Press, Pointer::Release},
     1,
     false,
     ControlState::Hover},
    {"ReleaseOutsideSendsNothing",
     false,
     {Pointer::MoveIn, Pointer::Press, Pointer::MoveOut, Pointer::Leave, Pointer::ReleaseOutside},
     0,
     false,
     ControlState::Normal},
    {"ReenteringWhilePressedShowsItDownAgain",
     false,
     {Pointer::MoveIn, Pointer::Press, Pointer::MoveOut, Pointer::Leave, Pointer::MoveIn},
     0,
     false,
     ControlState::Down},
    {"TheRightButtonDoesNothing",
     false,
     {Pointer::MoveIn, Pointer::PressRight, Pointer::ReleaseRight},
     0,
     false,
     ControlState::Hover},
    {"TwoClicksTwoCommands",
     false,
     {Pointer::MoveIn, Pointer::Press, Pointer::Release, Pointer::Press, Pointer::Release},
     2,
     false,
     ControlState::Hover},
    {"AToggleClickChecks",
     true,
     {Pointer::MoveIn, Pointer::Press, Pointer::Release},
     1,
     true,
     ControlState::CheckedHover},
    {"ACheckedToggleLeftAloneLooksChecked",
     true,
     {Pointer::MoveIn, Pointer::Press, Pointer::Release, Pointer::Leave},
     1,
     true,
     ControlState::CheckedNormal},
    {"ACheckedTogglePressedLooksCheckedDown",
     true,
     {Pointer::MoveIn, Pointer::Press, Pointer::Release, Pointer::Press},
     1,
     true,
     ControlState::CheckedDown},
    {"ASecondToggleClickUnchecks",
     true,
     {Pointer::MoveIn, Pointer::Press, Pointer::Release, Pointer::Press, Pointer::Release},
     2,
     false,
     ControlState::Hover},
    {"AToggleReenteredAndReleasedInsideClicksAndChecks",
     true,
     {Pointer::MoveIn, Pointer::Press, Pointer::MoveOut, Pointer::Leave, Pointer::MoveIn, Pointer::Release},
     1,
     true,
     ControlState::CheckedHover},
    {"AToggleReleasedOutsideStaysUnchecked",
     true,
     {Pointer::MoveIn, Pointer::Press, Pointer::MoveOut, Pointer::Leave, Pointer::ReleaseOutside},
     0,
     false,
     ControlState::Normal},
};

// Google Test prints a failing parameter with this, so only the case's name is shown.
void PrintTo(const ButtonCase& c, std::ostream* out)
{
    *out << c.name;
}

class FlatButtonTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The backend is reset before any window is made, so nothing from an earlier test is seen.
        ResetNullBackend();
        WindowOptions options;
        options.rect = {0, 0, 200, 100};
        auto created = Window::Create(options, parentEvents);
        ASSERT_TRUE(created);
        parent = std::move(*created);
        parent->Show();
        // Every test starts with a push button; toggle tests make their own over it.
        Make(FlatButton::Kind::Push);
    }
    void TearDown() override
    {
        // The button goes while the backend still holds its window; the parent outlives TearDown
        // and is destroyed with the fixture.
        button.reset();
        ResetNullBackend();
    }

    // The cast is unchecked and depends on the null backend's windows being NullWindows.
    NullWindow& Button() { return static_cast<NullWindow&>(*button->GetWindow()); }
    // Translates one scripted step into the null window's own call. Leave carries no position, and
    // the two outside steps use kOutside.
    void Do(Pointer step)
    {
        switch (step) {
        case Pointer::MoveIn:
            Button().MoveMouse(kInside);
            break;
        case Pointer::MoveOut:
            Button().MoveMouse(kOutside);
            break;
        case Pointer::Leave:
            Button().LeaveMouse();
            break;
        case Pointer::Press:
            Button().PressMouse(kInside);
            break;
        case Pointer::Release:
            Button().ReleaseMouse(kInside);
            break;
        case Pointer::ReleaseOutside:
            Button().ReleaseMouse(kOutside);
            break;
        case Pointer::PressRight:
            Button().PressMouse(kInside, MouseButton::Right);
            break;
        case Pointer::ReleaseRight:
            Button().ReleaseMouse(kInside, MouseButton::Right);
            break;
        }
    }

    // Made again as a toggle when a case needs one.
    void Make(FlatButton::Kind kind)
    {
        // Assigning destroys any earlier button. The id 210 and the 16-pixel font are what the
        // command and layout checks expect.
        button = std::make_unique<FlatButton>(kind);
        ASSERT_TRUE(button->Create(*parent, host, 210, L"R", kButtonRect));
        button->SetFont(Font::Create({L"Tahoma", 16, 400}));
        // Runs what creation and SetFont posted, so paint counts and looks start settled.
        NullEventLoop::RunPostedTasks();
    }

    WindowEvents parentEvents;
    std::unique_ptr<Window> parent;
    RecordingHost host;
    std::unique_ptr<FlatButton> button;
};

class FlatButtonStates : public FlatButtonTest, public testing::WithParamInterface<ButtonCase> {};

TEST_P(FlatButtonStates, FollowThePointer)
{
    const ButtonCase& c = GetParam();
    // Replaces the push button that SetUp made.
    if (c.toggle)
        Make(FlatButton::Kind::Toggle);
    for (Pointer step : c.steps)
        Do(step);
    // Anything the steps posted has run before the results are read.
    NullEventLoop::RunPostedTasks();
    // Builds `commands` copies of 210; for example, TwoClicksTwoCommands expects {210, 210}.
    EXPECT_EQ(host.commands, std::vector<int>(c.commands, 210));
    EXPECT_EQ(button->IsChecked(), c.checked);
    // Because each state paints colours of its own, matching colours show which state was painted
    // last.
    EXPECT_EQ(ButtonLook(Button()), ColoursOf(c.look));
}

// Case names become test names, so each must be unique and made only of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Pointer, FlatButtonStates, testing::ValuesIn(kButtonCases),
                         [](const testing::TestParamInfo<ButtonCase>& param) { return param.param.name; });

TEST_F(FlatButtonTest, TogglePaintsTheCheckedStateAtOnceWithoutACommand)
{
    Make(FlatButton::Kind::Toggle);
    // Toggle must repaint at once, with no posted task run, and exactly once.
    const int before = Button().PaintCount();
    button->Toggle();
    EXPECT_TRUE(button->IsChecked());
    EXPECT_EQ(Button().PaintCount(), before + 1);
    // Checked with the pointer away, the look is CheckedNormal.
    EXPECT_EQ(ButtonLook(Button()), ColoursOf(ControlState::CheckedNormal));
    EXPECT_TRUE(host.commands.empty());
}

struct DragReport {
    DragStep step;
    Point screen;
    // The defaulted equality lets EXPECT_EQ compare whole vectors of reports.
    friend bool operator==(const DragReport&, const DragReport&) = default;
};

TEST_F(FlatButtonTest, AHandleReportsItsDragUntilTheRelease)
{
    std::vector<DragReport> reports;
    button->SetDragHandler([&](DragStep step, Point screen) { reports.push_back({step, screen}); });
    // Reports are in screen coordinates, so each expected point is this origin plus the local
    // point.
    const Point origin = Button().ScreenPosition();
    Button().PressMouse({10, 5});
    Button().MoveMouse({60, 25});
    EXPECT_EQ(Button().Cursor(), PointerShape::Move);
    Button().ReleaseMouse({60, 25});
    EXPECT_EQ(Button().Cursor(), PointerShape::Hand);
    // A move after the release reports nothing, since the drag has ended.
    Button().MoveMouse({70, 25});
    // The second press of a double click starts no drag.
    Button().PressMouse({10, 5});
    // This plain press started a drag, the third report, and its release adds none.
    Button().ReleaseMouse({10, 5});
    // The third argument marks this press as the second of a double click, so neither it nor the
    // move after it reports anything.
    Button().PressMouse({10, 5}, MouseButton::Left, 2);
    Button().MoveMouse({30, 5});
    const std::vector<DragReport> expected = {
        {DragStep::Start, {origin.x + 10, origin.y + 5}},
        {DragStep::Move, {origin.x + 60, origin.y + 25}},
        {DragStep::Start, {origin.x + 10, origin.y + 5}},
    };
    EXPECT_EQ(reports, expected);
}

TEST_F(FlatButtonTest, DrawsItsTextCentred)
{
    const auto texts = Button().PaintedTexts();
    ASSERT_EQ(texts, std::vector<std::wstring>{L"R"});
    for (const PaintCall& call : Button().LastPaint()) {
        if (call.kind == PaintCall::Kind::Text) {
            // One character of the 16-pixel font is expected 8 wide, centred at ((60 - 8) / 2, (20
            // - 16) / 2), which is (26, 2).
            EXPECT_EQ(call.rect, Rect::FromSize((60 - 8) / 2, (20 - 16) / 2, 8, 16));
        }
    }
}

TEST_F(FlatButtonTest, ShowsTheHandOverIt)
{
    // The hand shows without any pointer move.
    EXPECT_EQ(Button().Cursor(), PointerShape::Hand);
}

} // namespace
} // namespace malvory
