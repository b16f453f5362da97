// The splash headless, on the null backend: the loading messages, the progress strip on the loop's timer and
// the hand-over to the terminal, once.
#include "app/desktop/SplashWindow.h"

#include "app/AppConstants.h"
#include "app/desktop/ControlIds.h"
#include "app/desktop/Layout.h"
#include "common/Text.h"
#include "config/ConfigPaths.h"
#include "config/Configuration.h"
#include "config/Settings.h"
#include "platform/null/NullBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace malvory {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// Each test gets its own folder on disk for configuration, and an empty null backend.
class SplashWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetNullBackend();
        // The process id and the test name keep concurrent runs and neighbouring tests out of each
        // other's folders.
        folder = fs::temp_directory_path() / ("malvory-splash-" + std::to_string(::getpid()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "conf");
        // An executable path inside the folder makes the configuration folder the conf folder
        // beside it.
        LocateConfigFiles(paths, DecodeUtf8((folder / "malvory").string()));
    }
    void TearDown() override
    {
        splash.reset();
        ResetNullBackend();
        fs::remove_all(folder);
    }
    // One run entry, so a successful load shows up as a lookup in runTargets.
    void WriteConfiguration() { std::ofstream(folder / "conf" / "xConfig.xcfg") << "[run_блокнот] = gedit;\n"; }
    void Open()
    {
        // handOvers counts calls of the hand-over callback, which must reach exactly one.
        splash = std::make_unique<SplashWindow>(settings.skin, loader, [this] { ++handOvers; });
        ASSERT_TRUE(splash->Create(L"Malvory"));
        splash->Place({0, 0, kSplashWidth, kSplashHeight});
        splash->BuildContents();
        splash->Show();
        // The calls go in order: create, place, build the controls, show, then start loading,
        // which sets the message, the strip and the timers.
        splash->RunLoadingSequence();
    }
    // Controls are found by their decimal id under the window named "splash".
    static NullWindow& Control(int id) { return *NullWindow::Find(std::to_string(id), NullWindow::Find("splash")); }

    Configuration settings;
    ConfigPaths paths;
    ConfigLoader loader{settings, paths};
    fs::path folder;
    std::unique_ptr<SplashWindow> splash;
    int handOvers = 0;
};

TEST_F(SplashWindowTest, ALoadedConfigurationShowsTheStripAndHandsOverAfterHalfASecond)
{
    WriteConfiguration();
    Open();
    EXPECT_EQ(Control(kIdSplashMessage).Text(), L"Инициализация ...");
    EXPECT_EQ(settings.vocabulary.runTargets.Lookup(L"блокнот"), L"gedit");
    const Rect strip = Control(kIdProgressStrip).GetRect();
    EXPECT_EQ(strip.left, 60);
    EXPECT_EQ(strip.Height(), 6) << "the strip shows as soon as the configuration is loaded";
    // Only the timers are pending; nothing else drives the sequence.
    EXPECT_EQ(NullEventLoop::TimerCount(), 2u) << "the hand-over and the strip, and no thread";

    // The steps of 499 ms and 1 ms pin the hand-over to exactly 500 ms.
    NullEventLoop::AdvanceTime(milliseconds(499));
    EXPECT_EQ(handOvers, 0);
    NullEventLoop::AdvanceTime(milliseconds(1));
    EXPECT_EQ(handOvers, 1);
    EXPECT_FALSE(splash->IsLoading());
    // Handing over clears both timers and hides the splash.
    EXPECT_EQ(NullEventLoop::TimerCount(), 0u);
    EXPECT_FALSE(NullWindow::Find("splash")->IsShown());
    NullEventLoop::AdvanceTime(milliseconds(2000));
    EXPECT_EQ(handOvers, 1) << "once only";
}

TEST_F(SplashWindowTest, AMissingConfigurationSaysSoAndHandsOverAfterASecond)
{
    Open();
    // Without a configuration file the message differs, the strip never shows and the hand-over
    // waits a full second.
    EXPECT_NE(Control(kIdSplashMessage).Text(), L"Инициализация ...");
    EXPECT_TRUE(Control(kIdProgressStrip).GetRect().IsEmpty());
    NullEventLoop::AdvanceTime(milliseconds(999));
    EXPECT_EQ(handOvers, 0);
    NullEventLoop::AdvanceTime(milliseconds(1));
    EXPECT_EQ(handOvers, 1);
}

TEST_F(SplashWindowTest, CommandOfTheHiddenCloseButtonHandsOverOnceAtTheNextTurn)
{
    WriteConfiguration();
    Open();
    splash->OnCommand(kIdSplashClose);
    // The hand-over is posted to the loop rather than run inside the command handler.
    EXPECT_EQ(handOvers, 0) << "not inside the button's own handler";
    NullEventLoop::RunPostedTasks();
    EXPECT_EQ(handOvers, 1);
    // A second close command after the hand-over, and any later time, adds no further hand-over.
    splash->OnCommand(kIdSplashClose);
    NullEventLoop::RunPostedTasks();
    NullEventLoop::AdvanceTime(milliseconds(1000));
    EXPECT_EQ(handOvers, 1);
}

} // namespace
} // namespace malvory
