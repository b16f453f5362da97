#include "common/Text.h"
#include "config/ConfigFiles.h"
#include "config/LearnBase.h"
#include "config/Settings.h"
#include "config/SettingsStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace malvory {
namespace {

namespace fs = std::filesystem;

// A real configuration folder in a fresh temporary directory.
class LearnBaseTest : public ::testing::Test {
protected:
    fs::path root;
    SettingsStore settings;

    void SetUp() override
    {
        root = fs::temp_directory_path() / ("malvory-learn-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "conf");
        LocateConfigFiles(settings, DecodeUtf8((root / "malvory").string()));
    }
    void TearDown() override
    {
        WaitForLearnedCommands();
        std::error_code ignored;
        fs::permissions(root / "conf", fs::perms::owner_all, ignored);
        fs::remove_all(root);
    }
    std::string LearnBase() const
    {
        std::ifstream in(root / "conf" / "xConfig.learnbase.xcfg", std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }
    void WriteMain(const std::string& content) const
    {
        std::ofstream(root / "conf" / "xConfig.xcfg", std::ios::binary) << content;
    }
};

TEST_F(LearnBaseTest, AppendsOneRecordPerPartAndWorksAtOnce)
{
    ASSERT_TRUE(AppendLearnedCommandNow(settings, L"фото|картинки", L"mspaint.exe"));
    EXPECT_EQ(LearnBase(), "\n[run_фото] = mspaint.exe;\n[run_картинки] = mspaint.exe;");
    EXPECT_EQ(settings.runTargets.Lookup(L"фото"), L"mspaint.exe");
    EXPECT_EQ(settings.runTargets.Lookup(L"картинки"), L"mspaint.exe");
}

TEST_F(LearnBaseTest, KeepsThePhraseAsEnteredUntilTheNextLoad)
{
    WriteMain("[RUN_блокнот] = configured;\n");
    ASSERT_TRUE(AppendLearnedCommandNow(settings, L"Блокнот", L"learned"));
    ASSERT_TRUE(AppendLearnedCommandNow(settings, L"my.app", L"app"));
    EXPECT_EQ(settings.runTargets.Lookup(L"Блокнот"), L"learned");
    EXPECT_FALSE(settings.runTargets.Lookup(L"блокнот"));
    ASSERT_TRUE(LoadConfiguration(settings));
    EXPECT_EQ(settings.runTargets.Lookup(L"блокнот"), L"configured");
    EXPECT_EQ(settings.runTargets.Lookup(L"my_app"), L"app");
    EXPECT_FALSE(settings.runTargets.Lookup(L"Блокнот"));
}

TEST_F(LearnBaseTest, LineBreaksCannotInjectConfigurationLines)
{
    WriteMain("");
    ASSERT_TRUE(AppendLearnedCommandNow(settings, L"evil\n[RUN_x] = y;", L"cmd\r\n[run_aliases] = hijack;"));
    const std::string written = LearnBase();
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1);
    ASSERT_TRUE(LoadConfiguration(settings));
    EXPECT_EQ(settings.runVerbs, L"run|open|открыть|запустить");
    EXPECT_FALSE(settings.runTargets.Lookup(L"x"));
}

TEST_F(LearnBaseTest, MissingOrReadOnlyFolderChangesNothing)
{
    fs::permissions(root / "conf", fs::perms::owner_read | fs::perms::owner_exec);
    if (::geteuid() != 0) {
        EXPECT_FALSE(AppendLearnedCommandNow(settings, L"a", L"b"));
        EXPECT_FALSE(settings.runTargets.Lookup(L"a"));
    }
    fs::permissions(root / "conf", fs::perms::owner_all);
    fs::remove_all(root / "conf");
    EXPECT_FALSE(AppendLearnedCommandNow(settings, L"a", L"b"));
    EXPECT_FALSE(settings.runTargets.Lookup(L"a"));
    EXPECT_FALSE(fs::exists(root / "conf"));
}

TEST_F(LearnBaseTest, RacingAppendsAndReloadsKeepEveryRecordWhole)
{
    WriteMain("[RUN_fixed] = fixed;\n");
    constexpr int kAppends = 1000;
    constexpr int kReloads = 100;
    for (int i = 0; i < kAppends; ++i)
        AppendLearnedCommand(settings, L"phrase" + std::to_wstring(i) + L"|alt" + std::to_wstring(i),
                             L"target " + std::to_wstring(i) + L" " + std::wstring(50, L'x'));
    for (int i = 0; i < kReloads; ++i) {
        ASSERT_TRUE(LoadConfiguration(settings));
        EXPECT_EQ(settings.runTargets.Lookup(L"fixed"), L"fixed");
    }
    WaitForLearnedCommands();
    // Nothing learned meanwhile is missing from memory, even when a reload ran between write and insert.
    for (int i = 0; i < kAppends; ++i)
        ASSERT_TRUE(settings.runTargets.Lookup(L"phrase" + std::to_wstring(i))) << i;

    std::istringstream lines(LearnBase());
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "");
    int records = 0;
    while (std::getline(lines, line)) {
        ++records;
        ASSERT_TRUE(line.starts_with("[run_phrase") || line.starts_with("[run_alt")) << line;
        ASSERT_TRUE(line.ends_with(std::string(50, 'x') + ";")) << line;
    }
    EXPECT_EQ(records, 2 * kAppends);
    ASSERT_TRUE(LoadConfiguration(settings));
    EXPECT_EQ(settings.runTargets.Size(), 1u + 2u * kAppends);
}

} // namespace
} // namespace malvory
