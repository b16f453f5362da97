// The terminal and the learning window headless, on the null backend: their controls, repainting, the voice
// hotkey, moving, and the learning window's flow from the phrase to the stored command.
#include "app/desktop/TerminalWindow.h"

#include "app/AppConstants.h"
#include "app/ViewTestSupport.h"
#include "app/desktop/ControlIds.h"
#include "app/desktop/Layout.h"
#include "common/Text.h"
#include "config/ConfigPaths.h"
#include "config/Configuration.h"
#include "config/LearnBase.h"
#include "config/Settings.h"
#include "interpreter/Session.h"
#include "platform/Hotkey.h"
#include "support/DebugCapture.h"
#include "support/RecordingHost.h"
#include "ui/Scale.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

namespace malvory {
namespace {

namespace fs = std::filesystem;

// Screen work area set in SetUp. The learning and settings windows are placed relative to it
// through AuxiliaryWindowPosition, so tests compute their expected rectangles from this same
// value.
constexpr Rect kWorkArea{0, 0, 1280, 1024};
// Top-left corner where OpenTerminal places the terminal. Drag and press tests add offsets to it:
// a press at (2, 240) in the window is expected at screen point (402, 740).
constexpr Point kTerminalAt{400, 500};
// Title given to Create; the title button is expected to show exactly this text.
const std::wstring kTitle = L"Malvory v0.1.0 build 1";

// Each test gets a freshly reset null backend, a configuration whose skin has one distinct colour
// per slot, a session, a loader over the settings and paths, and a recording host. The terminal is
// built only when a test calls OpenTerminal, or builds it by hand.
class TerminalWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The backend is reset first so that windows, hotkeys and posted tasks left by an earlier
        // test cannot show up in this one.
        ResetNullBackend();
        NullScreen::SetWorkArea(kWorkArea);
        // Distinct colours let the paint test tell the background from the frame by colour alone.
        UseDistinctColours(settings.skin);
    }
    void TearDown() override
    {
        // Pending learned-command writes are awaited and their posted replies run while the
        // terminal still exists. Only then is the terminal destroyed and the backend reset.
        WaitForLearnedCommands();
        NullEventLoop::RunPostedTasks();
        terminal.reset();
        ResetNullBackend();
        // The folder is empty unless UseConfigFolder ran, so only tests that made a folder remove
        // one.
        if (!folder.empty())
            fs::remove_all(folder);
    }

    // As the application shows it: placed, given its controls, shown and painted.
    void OpenTerminal()
    {
        // Same order as the application: create, place, add controls, show, paint. Posted tasks
        // then run so that anything queued while showing is handled before the test looks.
        terminal = std::make_unique<TerminalWindow>(settings, session, loader, commands, nullptr);
        ASSERT_TRUE(terminal->Create(kTitle, WindowStyle::PopUp, nullptr));
        terminal->SetPlace(kTerminalAt, kWindowWidth, kWindowHeight);
        terminal->CreateControls();
        terminal->Show();
        terminal->RedrawNow();
        NullEventLoop::RunPostedTasks();
    }
    // A configuration folder of its own, so that learned commands can be written.
    void UseConfigFolder()
    {
        // The name joins the process id and the test name, e.g. pid 1234 in
        // RememberStoresTheCommand… gives a folder of its own, so concurrent runs and other tests
        // never share a learn base.
        folder = fs::temp_directory_path() / ("malvory-view-" + std::to_string(::getpid()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id and test name may have left.
        fs::remove_all(folder);
        fs::create_directories(folder / "conf");
        // The program path lies inside the folder; the learn base is then expected under
        // folder/conf, where LearnBase reads it.
        LocateConfigFiles(paths, DecodeUtf8((folder / "malvory").string()));
    }
    // The whole learn-base file as raw bytes. A file that was never written reads as an empty
    // string, which the refusal test relies on.
    std::string LearnBase() const
    {
        std::ifstream in(folder / "conf" / "xConfig.learnbase.xcfg", std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }

    // The platform window is downcast to NullWindow, which holds only on the null backend and
    // after Create.
    NullWindow& TerminalNative() { return static_cast<NullWindow&>(*terminal->GetWindow()); }
    // Null once the learning window is closed and its posted destruction has run.
    static NullWindow* LearnWindow() { return NullWindow::Find("learn"); }
    // The control with the identifier in the window; the first of several (the learning window's texts).
    static NullWindow& Control(NullWindow& window, int id)
    {
        // Controls are named by their numeric id as a decimal string.
        NullWindow* control = NullWindow::Find(std::to_string(id), &window);
        // A missing control throws with its id, so the test fails with a message instead of
        // dereferencing null.
        if (!control)
            throw std::runtime_error("no control " + std::to_string(id));
        return *control;
    }
    NullWindow& Terminal(int id) { return Control(TerminalNative(), id); }

    Configuration settings;
    ConfigPaths paths;
    // Built from settings and paths, so those two members are declared before it; members are
    // initialised in declaration order.
    ConfigLoader loader{settings, paths};
    Session session;
    test::RecordingHost commands;
    // Destroyed in TearDown before the backend is reset, so its windows and hotkey go while the
    // backend still tracks them.
    std::unique_ptr<TerminalWindow> terminal;
    fs::path folder;
};

// What a terminal control shows once opened: its text and whether it takes mouse input.
struct ControlCase {
    int id;
    std::wstring text;
    bool takesMouse;
};

TEST_F(TerminalWindowTest, TheTerminalHasItsControlsWhereTheLayoutPutsThem)
{
    OpenTerminal();
    const std::map<int, ControlCase> expected = {
        {kIdCloseButton, {kIdCloseButton, L"X", true}},
        {kIdMinimiseButton, {kIdMinimiseButton, L"_", true}},
        {kIdSettingsButton, {kIdSettingsButton, L"Настройки", true}},
        {kIdTitleButton, {kIdTitleButton, kTitle, true}},
        {kIdRecordButton, {kIdRecordButton, L"R", true}},
        {kIdPromptMarker, {kIdPromptMarker, L"#", false}},
        {kIdResponseLine, {kIdResponseLine, L"", false}},
        {kIdPrompt, {kIdPrompt, L"", true}},
    };
    // Layout at the base DPI and unscaled size, matching OpenTerminal, which sets no DPI.
    const TerminalPlaces p = TerminalLayout(kWindowWidth, kWindowHeight, kBaseDpi);
    // In creation order, which is also their stacking order.
    const std::pair<int, Rect> places[] = {
        {kIdCloseButton, p.close},     {kIdMinimiseButton, p.minimise}, {kIdSettingsButton, p.settings},
        {kIdTitleButton, p.title},     {kIdRecordButton, p.record},     {kIdPromptMarker, p.marker},
        {kIdResponseLine, p.response}, {kIdPrompt, p.prompt},
    };
    // The count is asserted before the loop so that indexing Children by i cannot run past the
    // end.
    ASSERT_EQ(TerminalNative().Children().size(), std::size(places));
    for (size_t i = 0; i < std::size(places); ++i) {
        const auto& [id, rect] = places[i];
        SCOPED_TRACE(testing::Message() << "control " << id);
        NullWindow& control = *TerminalNative().Children()[i];
        EXPECT_EQ(control.Instance(), std::to_string(id)) << "created in this order";
        EXPECT_EQ(control.GetRect(), rect);
        EXPECT_TRUE(control.IsShown());
        const ControlCase& c = expected.at(id);
        EXPECT_EQ(control.Text(), c.text);
        EXPECT_EQ(control.TakesMouse(), c.takesMouse);
    }
    EXPECT_EQ(TerminalNative().GetRect(), Rect::FromSize(kTerminalAt.x, kTerminalAt.y, kWindowWidth, kWindowHeight));
    EXPECT_EQ(TerminalNative().Instance(), "terminal");
    EXPECT_EQ(TerminalNative().Style(), WindowStyle::PopUp);
    EXPECT_TRUE(TerminalNative().HasIcon());
    // The prompt holds the focus once the terminal is open.
    EXPECT_TRUE(Terminal(kIdPrompt).HasFocus());
}

// The controls in creation order with their places, and the cell height of the text each one paints (0: it has
// none) at `dpi`.
void ExpectTerminalControls(NullWindow& terminalWindow, const TerminalWindow& terminal, int w, int h, int dpi,
                            int normalHeight, int promptHeight)
{
    // Invalidating and updating first means each child's LastPaint comes from this DPI, not from a
    // paint before a change.
    terminal.GetWindow()->Invalidate();
    terminal.GetWindow()->UpdateNow();
    const TerminalPlaces p = TerminalLayout(w, h, dpi);
    // Heights in creation order. The response line is empty after opening, so it paints no text
    // and gets 0.
    const std::pair<Rect, int> places[] = {
        {p.close, normalHeight}, {p.minimise, normalHeight}, {p.settings, normalHeight},
        {p.title, normalHeight}, {p.record, normalHeight},   {p.marker, promptHeight},
        {p.response, 0},         {p.prompt, promptHeight},
    };
    ASSERT_EQ(terminalWindow.Children().size(), std::size(places));
    for (size_t i = 0; i < std::size(places); ++i) {
        const NullWindow& control = *terminalWindow.Children()[i];
        SCOPED_TRACE(control.Instance());
        EXPECT_EQ(control.GetRect(), places[i].first);
        int texts = 0;
        for (const PaintCall& call : control.LastPaint())
            if (call.kind == PaintCall::Kind::Text) {
                ++texts;
                EXPECT_EQ(call.rect.Height(), places[i].second);
            }
        EXPECT_EQ(texts > 0, places[i].second > 0);
    }
    EXPECT_EQ(terminal.Dpi(), dpi);
}

struct ScaleCase {
    int dpi;
    int normalHeight;
    int promptHeight;
};

// On a display of more dots per inch the controls and their fonts grow with the window.
TEST_F(TerminalWindowTest, TheTerminalsControlsAndFontsFollowTheDisplaysScale)
{
    // Heights grow in proportion to the DPI: 16 and 18 at 96 become 24 and 27 at 144 (×1.5) and 32
    // and 36 at 192 (×2).
    const ScaleCase cases[] = {{96, 16, 18}, {144, 24, 27}, {192, 32, 36}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi");
        // The old terminal is destroyed before the DPI changes, so the new one reads the new DPI
        // when it is created.
        terminal.reset();
        NullScreen::SetDpi(c.dpi);
        terminal = std::make_unique<TerminalWindow>(settings, session, loader, commands, nullptr);
        ASSERT_TRUE(terminal->Create(kTitle, WindowStyle::PopUp, nullptr));
        // Size is scaled with the DPI the terminal took at Create, so the expected layout is
        // computed for the same size. Without Show, ExpectTerminalControls forces the paint
        // itself.
        const int w = Scaled(kWindowWidth, terminal->Dpi());
        const int h = Scaled(kWindowHeight, terminal->Dpi());
        terminal->SetPlace(kTerminalAt, w, h);
        terminal->CreateControls();
        ExpectTerminalControls(TerminalNative(), *terminal, w, h, c.dpi, c.normalHeight, c.promptHeight);
    }
}

// Moved to a monitor of another scale, the terminal takes the rectangle the system suggests and lays its
// controls out afresh for it.
TEST_F(TerminalWindowTest, ADisplayOfAnotherScaleMovesAndRescalesTheTerminal)
{
    OpenTerminal();
    // The suggested rectangle is taken as given; the position follows its top-left corner.
    const Rect suggested = Rect::FromSize(1500, 300, 900, 500);
    terminal->OnDpiChanged(192, suggested);
    EXPECT_EQ(TerminalNative().GetRect(), suggested);
    EXPECT_EQ(terminal->Position(), (Point{1500, 300}));
    ExpectTerminalControls(TerminalNative(), *terminal, 900, 500, 192, 32, 36);

    // Back to 96 DPI with a half-size rectangle; controls and fonts shrink to the base heights.
    terminal->OnDpiChanged(96, Rect::FromSize(100, 100, 450, 250));
    ExpectTerminalControls(TerminalNative(), *terminal, 450, 250, 96, 16, 18);
}

TEST_F(TerminalWindowTest, TheTerminalPaintsItsBackgroundAndFrame)
{
    OpenTerminal();
    const Rect client{0, 0, kWindowWidth, kWindowHeight};
    const auto& calls = TerminalNative().LastPaint();
    // At least five calls are asserted before indexing. The first fills the whole client area with
    // the background, and the next four draw the frame in the border colour.
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[0].rect, client);
    EXPECT_EQ(calls[0].colour, settings.skin.ColourOf(SkinColour::AppBg));
    for (size_t i = 1; i < 5; ++i)
        EXPECT_EQ(calls[i].colour, settings.skin.ColourOf(SkinColour::AppBorder));
}

TEST_F(TerminalWindowTest, ShowResponseReplacesTheLineAndRepaintsTheWholeTerminalAtOnce)
{
    OpenTerminal();
    // Paint counts of the terminal and every child are taken before the response changes.
    std::map<const NullWindow*, int> paints;
    paints[&TerminalNative()] = TerminalNative().PaintCount();
    for (const NullWindow* child : TerminalNative().Children())
        paints[child] = child->PaintCount();

    terminal->ShowResponse(L"Сейчас 12:00");

    EXPECT_EQ(Terminal(kIdResponseLine).Text(), L"Сейчас 12:00");
    EXPECT_EQ(Terminal(kIdResponseLine).PaintedTexts(), std::vector<std::wstring>{L"Сейчас 12:00"});
    for (const auto& [window, count] : paints) {
        SCOPED_TRACE(window->Instance());
        // Exactly one more paint per window, already done when ShowResponse returns, means the
        // whole terminal was repainted at once.
        EXPECT_EQ(window->PaintCount(), count + 1) << "painted once, before the loop's next turn";
    }
    // The line wraps at spaces to the response line's width.
    const int width = Terminal(kIdResponseLine).GetRect().Width();
    // The first word alone fills the line. Two painted lines are expected, split at the space, and
    // the space itself is not painted.
    const std::wstring longReply(width / 8, L'я');
    terminal->ShowResponse(longReply + L" " + L"второе");
    EXPECT_EQ(Terminal(kIdResponseLine).PaintedTexts(), (std::vector<std::wstring>{longReply, L"второе"}));
}

TEST_F(TerminalWindowTest, TheHotkeyTogglesTheRecordButtonAndBringsTheTerminalForward)
{
    test::DebugCapture debug;
    OpenTerminal();
    // The hotkey id is the global atom of that name and is not zero, so a registered hotkey has a
    // real id.
    EXPECT_EQ(terminal->HotKeyId(), GlobalAtom("PressingCtrlStar"));
    EXPECT_NE(terminal->HotKeyId(), 0u);
    EXPECT_TRUE(NullHotKeys::IsRegistered(terminal->HotKeyId()));
    const int activations = TerminalNative().ActivationCount();

    // Press reports true only when the combination is registered and delivered to the terminal.
    ASSERT_TRUE(NullHotKeys::Press(kControl, Key::KeypadMultiply));
    EXPECT_TRUE(terminal->IsRecordChecked());
    // The record button's colours switch to the checked look of the same skin.
    EXPECT_EQ(ButtonLook(Terminal(kIdRecordButton)), ColoursOf(ControlState::CheckedNormal, settings.skin));
    EXPECT_EQ(TerminalNative().ActivationCount(), activations + 1);

    // With recordStayOnTop off, the second press only unchecks; the activation count must not
    // rise.
    settings.recordStayOnTop = false;
    ASSERT_TRUE(NullHotKeys::Press(kControl, Key::KeypadMultiply));
    EXPECT_FALSE(terminal->IsRecordChecked());
    EXPECT_EQ(ButtonLook(Terminal(kIdRecordButton)), ColoursOf(ControlState::Normal, settings.skin));
    EXPECT_EQ(TerminalNative().ActivationCount(), activations + 1) << "stays where it is when told so";

    // The two diagnostic lines are required output on the debug stream.
    const std::string trace = debug.Text();
    // The first trace line carries the same id that HotKeyId returns.
    EXPECT_NE(trace.find("m_nIDHotKeyRecord = " + std::to_string(terminal->HotKeyId()) + "\n"), std::string::npos);
    EXPECT_NE(trace.find("CAltTabDlg::OnHotKey\n"), std::string::npos);
}

TEST_F(TerminalWindowTest, TheRecordButtonTogglesWhenTheHotkeyIsHeldElsewhere)
{
    // The combination is held before the terminal opens, so its registration fails.
    NullHotKeys::HoldElsewhere(kControl, Key::KeypadMultiply);
    OpenTerminal();
    EXPECT_FALSE(NullHotKeys::IsRegistered(terminal->HotKeyId()));
    // Without a registration the press reaches nothing, yet clicking the button still toggles
    // recording.
    EXPECT_FALSE(NullHotKeys::Press(kControl, Key::KeypadMultiply));
    EXPECT_FALSE(terminal->IsRecordChecked());
    Terminal(kIdRecordButton).Click();
    EXPECT_TRUE(terminal->IsRecordChecked());
    Terminal(kIdRecordButton).Click();
    EXPECT_FALSE(terminal->IsRecordChecked());
}

TEST_F(TerminalWindowTest, TheCloseButtonEndsTheProgramAndGivesUpTheHotkey)
{
    OpenTerminal();
    // The id is read before the click, because the close gives the hotkey up.
    const unsigned hotkey = terminal->HotKeyId();
    Terminal(kIdCloseButton).Click();
    // Quit code 0 is the requested exit; the window is hidden and the hotkey unregistered.
    EXPECT_EQ(NullEventLoop::QuitCode(), 0);
    EXPECT_FALSE(TerminalNative().IsShown());
    EXPECT_FALSE(NullHotKeys::IsRegistered(hotkey));
}

TEST_F(TerminalWindowTest, TheMinimiseButtonMinimisesUntilRestored)
{
    OpenTerminal();
    Terminal(kIdMinimiseButton).Click();
    EXPECT_TRUE(TerminalNative().IsIconic());
    EXPECT_TRUE(terminal->IsMinimised());
    // Positions reported while minimised are not the terminal's.
    TerminalNative().MoveByWindowManager({-32000, -32000});
    EXPECT_EQ(terminal->Position().x, kTerminalAt.x);
    TerminalNative().Restore();
    EXPECT_FALSE(terminal->IsMinimised());
    // After Restore, moves from the window manager are tracked again.
    TerminalNative().MoveByWindowManager({300, 200});
    EXPECT_EQ(terminal->Position(), (Point{300, 200}));
}

TEST_F(TerminalWindowTest, PressingTheBareWindowOrItsTextsMovesTheTerminal)
{
    OpenTerminal();
    const Rect response = Terminal(kIdResponseLine).GetRect();
    Terminal(kIdResponseLine).PressMouse({5, 6});
    // Drag start is in screen coordinates: terminal origin plus the control's offset plus the
    // press point.
    EXPECT_EQ(TerminalNative().MoveDragStart(),
              (Point{kTerminalAt.x + response.left + 5, kTerminalAt.y + response.top + 6}));
    TerminalNative().PressMouse({2, 240});
    EXPECT_EQ(TerminalNative().MoveDragStart(), (Point{kTerminalAt.x + 2, kTerminalAt.y + 240}));
}

TEST_F(TerminalWindowTest, TheTitleStripDragsTheTerminal)
{
    OpenTerminal();
    NullWindow& title = Terminal(kIdTitleButton);
    title.PressMouse({10, 5});
    title.MoveMouse({60, 25});
    EXPECT_EQ(title.Cursor(), PointerShape::Move);
    // Press at (10,5), move to (60,25): a delta of (50,20) moves the terminal to (450,520).
    EXPECT_EQ(terminal->Position(), (Point{kTerminalAt.x + 50, kTerminalAt.y + 20}));
    EXPECT_EQ(TerminalNative().GetRect().left, kTerminalAt.x + 50);
    // The strip moved with the window, so the pointer is over the same point of it again.
    title.MoveMouse({20, 5});
    EXPECT_EQ(terminal->Position().x, kTerminalAt.x + 60);
    title.ReleaseMouse({20, 5});
    EXPECT_EQ(title.Cursor(), PointerShape::Hand);
    title.MoveMouse({100, 5});
    EXPECT_EQ(terminal->Position().x, kTerminalAt.x + 60) << "no drag after the release";
    // The title strip moves the window itself and hands no drag to the window manager.
    EXPECT_EQ(TerminalNative().MoveDragStart(), std::nullopt) << "the strip moves the window itself";
}

TEST_F(TerminalWindowTest, TheSecondPressOfADoubleClickDoesNotDrag)
{
    OpenTerminal();
    NullWindow& title = Terminal(kIdTitleButton);
    title.PressMouse({10, 5});
    title.ReleaseMouse({10, 5});
    // A press with click count 2 is the second press of a double click; the move after it must
    // leave the terminal in place.
    title.PressMouse({10, 5}, MouseButton::Left, 2);
    title.MoveMouse({60, 25});
    EXPECT_EQ(terminal->Position().x, kTerminalAt.x);
}

TEST_F(TerminalWindowTest, TheSettingsButtonOpensAWindowThatClosesItself)
{
    OpenTerminal();
    Terminal(kIdSettingsButton).Click();
    NullWindow* settingsWindow = NullWindow::Find("settings");
    ASSERT_NE(settingsWindow, nullptr);
    EXPECT_EQ(settingsWindow->Style(), WindowStyle::Captioned);
    EXPECT_EQ(settingsWindow->Text(), L"Анализ команды");
    EXPECT_TRUE(settingsWindow->IsShown());
    const Point at = AuxiliaryWindowPosition(kWorkArea, kWindowWidth, kTerminalAt.y, kBaseDpi);
    EXPECT_EQ(settingsWindow->GetRect(), Rect::FromSize(at.x, at.y, kWindowWidth, kWindowHeight));
    // Parented to the terminal, with a caption, and placed like the learning window.
    EXPECT_EQ(settingsWindow->ParentWindow(), &TerminalNative());

    settingsWindow->RequestClose();
    // Closing it must not end the program; it goes away only after the posted tasks run.
    EXPECT_EQ(NullEventLoop::QuitCode(), std::nullopt) << "only the terminal ends the program";
    NullEventLoop::RunPostedTasks();
    EXPECT_EQ(NullWindow::Find("settings"), nullptr);
}

TEST_F(TerminalWindowTest, OfferToLearnOpensTheLearningWindowWithThePhrase)
{
    OpenTerminal();
    terminal->OfferToLearn(L"фото");
    NullWindow* learn = LearnWindow();
    ASSERT_NE(learn, nullptr);
    EXPECT_EQ(learn->Style(), WindowStyle::PopUp);
    EXPECT_TRUE(learn->IsShown());
    const Point at = AuxiliaryWindowPosition(kWorkArea, kWindowWidth, kTerminalAt.y, kBaseDpi);
    EXPECT_EQ(learn->GetRect(), Rect::FromSize(at.x, at.y, kWindowWidth, kWindowHeight));

    // Texts of the ten children in creation order; the last is the empty action field.
    const std::vector<std::wstring> texts = {
        L"Анализ команды",
        L"X",
        L"...",
        L"Запомнить команду",
        L"Я не знаю такой команды. Стоит ли мне её запомнить?",
        L"Что мне надо будет выполнить?\r\nЕсли необходимо, можете указать путь до файла",
        L">",
        L">",
        L"фото",
        L""};
    // Four children share kIdLearnText, so ids repeat in this list. The Control helper returns
    // only the first, the question line.
    const LearningPlaces p = LearningLayout(kWindowWidth, kBaseDpi);
    // In creation order.
    const std::pair<int, Rect> places[] = {
        {kIdLearnTitle, p.title},        {kIdLearnClose, p.close},       {kIdBrowseButton, p.browse},
        {kIdRememberButton, p.remember}, {kIdLearnText, p.question},     {kIdLearnText, p.actionQuestion},
        {kIdLearnText, p.phraseMarker},  {kIdLearnText, p.actionMarker}, {kIdLearnPhrase, p.phrase},
        {kIdLearnAction, p.action},
    };
    ASSERT_EQ(learn->Children().size(), std::size(places));
    for (size_t i = 0; i < std::size(places); ++i) {
        SCOPED_TRACE(testing::Message() << "control " << i);
        const NullWindow& control = *learn->Children()[i];
        EXPECT_EQ(control.Instance(), std::to_string(places[i].first));
        EXPECT_EQ(control.GetRect(), places[i].second);
        EXPECT_EQ(control.Text(), texts[i]);
    }
    EXPECT_EQ(Control(*learn, kIdLearnPhrase).PaintedTexts(), std::vector<std::wstring>{L"фото"});
}

TEST_F(TerminalWindowTest, ASecondPhraseGoesToTheOpenLearningWindow)
{
    OpenTerminal();
    terminal->OfferToLearn(L"фото");
    terminal->OfferToLearn(L"музыка");
    // A second offer reuses the open window and only replaces its phrase. Counting windows named
    // "learn" checks that none was added.
    NullEventLoop::RunPostedTasks();
    int learnWindows = 0;
    for (const NullWindow* window : NullWindow::All())
        learnWindows += window->Instance() == "learn";
    EXPECT_EQ(learnWindows, 1);
    EXPECT_EQ(Control(*LearnWindow(), kIdLearnPhrase).Text(), L"музыка");
}

// Fills the learning window's fields as a person does: click into one, select all and type.
void Fill(NullWindow& field, const std::wstring& text)
{
    // The press and release focus the field. The select-all character then makes the typed text
    // replace anything already there.
    field.PressMouse({1, 1});
    field.ReleaseMouse({1, 1});
    field.Type(std::wstring(1, kCharSelectAll) + text);
}

TEST_F(TerminalWindowTest, RememberStoresTheCommandAndSaysSoOnceItIsWritten)
{
    UseConfigFolder();
    OpenTerminal();
    // The last command is what Remember puts in the prompt, so Enter repeats it.
    session.lastCommand = L"открыть фото";
    terminal->OfferToLearn(L"фото");
    NullWindow& learn = *LearnWindow();
    Fill(Control(learn, kIdLearnAction), L"mspaint");
    Control(learn, kIdRememberButton).Click();

    // Right after the click the window is hidden and the prompt is filled and focused. The write
    // itself completes later.
    EXPECT_FALSE(learn.IsShown());
    EXPECT_EQ(terminal->PromptText(), L"открыть фото") << "Enter repeats the command that was not known";
    EXPECT_TRUE(Terminal(kIdPrompt).HasFocus());

    // Only after the write and its posted reply does the response line confirm it. The vocabulary
    // and base file then hold one entry for the phrase, and the learning window is gone.
    WaitForLearnedCommands();
    NullEventLoop::RunPostedTasks();
    EXPECT_EQ(Terminal(kIdResponseLine).Text(),
              L"Я запомню эту команду.\r\nВ данный момент можно нажать клавишу Enter, что бы её воспроизвести");
    EXPECT_EQ(settings.vocabulary.runTargets.Lookup(L"фото"), L"mspaint");
    EXPECT_EQ(LearnBase(), "\n[run_фото] = mspaint;");
    EXPECT_EQ(LearnWindow(), nullptr);
}

TEST_F(TerminalWindowTest, ALongPhraseOfferedToLearnIsCutToWhatTheFieldHolds)
{
    OpenTerminal();
    // Both a far-too-long phrase and one only a character too long are cut to kMaxPhraseLength,
    // first in a new window and then in the open one.
    terminal->OfferToLearn(std::wstring(200000, L'б'));
    EXPECT_EQ(Control(*LearnWindow(), kIdLearnPhrase).Text(), std::wstring(kMaxPhraseLength, L'б'));
    // A second offer goes into the open window the same way.
    terminal->OfferToLearn(std::wstring(kMaxPhraseLength + 1, L'в'));
    EXPECT_EQ(Control(*LearnWindow(), kIdLearnPhrase).Text(), std::wstring(kMaxPhraseLength, L'в'));
}

TEST_F(TerminalWindowTest, AnUnwritableBaseIsReportedWhereItIsAndNothingIsLearned)
{
    struct Row {
        const char* name;
        // The configuration home of an installed program; none: no configuration folder at all.
        std::string home;
        std::wstring reply;
    };
    // A home below a file: nothing can be made or written there.
    const Row rows[] = {
        {"NoFolder", "", L"Не удалось записать команду в conf/xConfig.learnbase.xcfg"},
        {"InstalledHome", "/dev/null/home",
         L"Не удалось записать команду в /dev/null/home/malvory/xConfig.learnbase.xcfg"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Paths are reset each row before the installed program is located. The NoFolder row then
        // clears them again, leaving no configuration folder at all.
        paths = {};
        LocateConfigFiles(paths, L"/opt/malvory/malvory");
        if (row.home.empty())
            paths = {};
        else
            LocateUserConfigFiles(paths, DecodeUtf8(row.home));
        OpenTerminal();
        terminal->OfferToLearn(L"фото");
        Fill(Control(*LearnWindow(), kIdLearnAction), L"mspaint");
        Control(*LearnWindow(), kIdRememberButton).Click();
        WaitForLearnedCommands();
        NullEventLoop::RunPostedTasks();
        // The reply names the path it could not write, relative when there is no folder, and the
        // phrase is not added to the vocabulary.
        EXPECT_EQ(Terminal(kIdResponseLine).Text(), row.reply);
        EXPECT_EQ(settings.vocabulary.runTargets.Lookup(L"фото"), std::nullopt);
        // The terminal is destroyed and posted tasks run before the next row opens a new one.
        terminal.reset();
        NullEventLoop::RunPostedTasks();
    }
}

struct RefusalCase {
    const char* name;
    std::wstring phrase;
    std::wstring action;
    // What the question line says afterwards; the unchanged question when the press is ignored.
    std::wstring question;
};

const std::wstring kQuestion = L"Я не знаю такой команды. Стоит ли мне её запомнить?";
// Rows in which Remember refuses to store. Brackets, a reserved word and comment marks each get a
// reason. Blank or empty fields leave the question unchanged. A phrase already configured is
// refused regardless of letter case ("Блокнот" against "блокнот"), and a phrase of several parts
// joined by "|" is refused when any part is configured.
const RefusalCase kRefusalCases[] = {
    {"PhraseWithABracket", L"фо]то", L"mspaint", L"Эту фразу нельзя сохранить: уберите ] ( . / *"},
    {"ReservedPhrase", L"aliases", L"mspaint", L"Фраза «aliases» занята настройками"},
    {"CommandOpeningAComment", L"фото", L"mspaint /* x", L"Эту команду нельзя сохранить: уберите /* */ и ; #"},
    {"BlankAction", L"фото", L"   ", kQuestion},
    {"BlankPhrase", L" \t ", L"mspaint", kQuestion},
    {"EmptyAction", L"фото", L"", kQuestion},
    {"ConfiguredPhrase", L"Блокнот", L"gedit",
     L"Эта фраза уже задана в настройках: новую команду для неё не сохранить"},
    {"ConfiguredPartOfSeveral", L"фото|блокнот", L"gedit",
     L"Эта фраза уже задана в настройках: новую команду для неё не сохранить"},
};

TEST_F(TerminalWindowTest, RememberKeepsTheWindowOpenForWhatCannotBeStored)
{
    UseConfigFolder();
    // As a load of the configuration leaves it: the first definition of a phrase wins.
    settings.vocabulary.runTargets.Insert(L"блокнот", L"notepad");
    OpenTerminal();
    for (const RefusalCase& c : kRefusalCases) {
        SCOPED_TRACE(c.name);
        terminal->OfferToLearn(c.phrase);
        NullWindow& learn = *LearnWindow();
        Fill(Control(learn, kIdLearnAction), c.action);
        Control(learn, kIdRememberButton).Click();
        WaitForLearnedCommands();
        NullEventLoop::RunPostedTasks();
        // The same window object must still be open, so a refused press neither closes nor
        // recreates it.
        ASSERT_EQ(LearnWindow(), &learn);
        EXPECT_TRUE(learn.IsShown());
        EXPECT_EQ(Control(learn, kIdLearnText).Text(), c.question);
        // Nothing reaches the base: the file stays absent or empty.
        EXPECT_EQ(LearnBase(), "");
        // Closed before the next row.
        Control(learn, kIdLearnClose).Click();
        NullEventLoop::RunPostedTasks();
        ASSERT_EQ(LearnWindow(), nullptr);
    }
}

TEST_F(TerminalWindowTest, BrowseFillsTheActionWithTheChosenFile)
{
    OpenTerminal();
    terminal->OfferToLearn(L"фото");
    NullWindow& learn = *LearnWindow();
    Control(learn, kIdBrowseButton).Click();
    // Browse opens exactly one pending file chooser.
    ASSERT_EQ(NullFileChooser::PendingCount(), 1u);
    ASSERT_TRUE(NullFileChooser::Choose(L"/usr/bin/gimp"));
    // The chosen path is not applied at once; it arrives when posted tasks run.
    EXPECT_EQ(Control(learn, kIdLearnAction).Text(), L"") << "the answer arrives on the loop's turn";
    NullEventLoop::RunPostedTasks();
    EXPECT_EQ(Control(learn, kIdLearnAction).Text(), L"/usr/bin/gimp");

    Control(learn, kIdBrowseButton).Click();
    // Cancel leaves the earlier choice in the field.
    ASSERT_TRUE(NullFileChooser::Cancel());
    NullEventLoop::RunPostedTasks();
    EXPECT_EQ(Control(learn, kIdLearnAction).Text(), L"/usr/bin/gimp");
}

TEST_F(TerminalWindowTest, AFileChosenAfterTheWindowClosedIsDropped)
{
    OpenTerminal();
    terminal->OfferToLearn(L"фото");
    Control(*LearnWindow(), kIdBrowseButton).Click();
    Control(*LearnWindow(), kIdLearnClose).Click();
    NullEventLoop::RunPostedTasks();
    ASSERT_EQ(LearnWindow(), nullptr);
    // The chooser still answers after the window has closed; its posted reply must be dropped.
    ASSERT_TRUE(NullFileChooser::Choose(L"/usr/bin/gimp"));
    NullEventLoop::RunPostedTasks();
    // A new learning window starts empty.
    terminal->OfferToLearn(L"фото");
    // A new window's action field does not receive the stale path.
    EXPECT_EQ(Control(*LearnWindow(), kIdLearnAction).Text(), L"");
}

} // namespace
} // namespace malvory
