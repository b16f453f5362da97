/*
 * Tests ReloadConfiguration against in-memory files and a host that records what it is asked to
 * show. A line that matches the reload pattern re-reads the main configuration file, shows one
 * reading notice and returns a reply. Any other line returns no value, shows nothing and leaves
 * the settings alone. Each test starts from the fixture's store, whose configuration files resolve
 * under /m/conf.
 */
#include "config/ConfigFiles.h"
#include "config/Reload.h"
#include "config/SettingsStore.h"
#include "support/MemoryFiles.h"
#include "support/RecordingHost.h"

#include <gtest/gtest.h>

namespace malvory {
namespace {

class ReloadTest : public ::testing::Test {
protected:
    SettingsStore settings;
    test::MemoryFiles files;
    test::RecordingHost host;
    // Bound to the host's record, so the tests can read and clear what the host was asked to show.
    std::vector<std::wstring>& shown = host.responses;

    void SetUp() override
    {
        // The folder beside the program path becomes the configuration folder: /m/malvory gives
        // /m/conf/xConfig.xcfg, the key written just below.
        LocateConfigFiles(settings, L"/m/malvory");
        // Setting run target "a" gives each test a visible sign that a reload really read the
        // file.
        files.files[L"/m/conf/xConfig.xcfg"] = "[RUN_a] = x;\n";
    }
};

TEST_F(ReloadTest, OnlyTheWholeReloadPhraseReloads)
{
    // Only an exact whole-line match reloads: a capital letter, an extra word, a leading space or
    // an empty line all fail.
    const std::pair<const wchar_t*, bool> lines[] = {
        {L"обновить", true},  {L"refresh", true},  {L"update", true}, {L"обновить всё", false},
        {L"Обновить", false}, {L" update", false}, {L"", false},
    };
    for (const auto& [line, reloads] : lines) {
        // Traces only the expected outcome, so a failing row is found by its position in the
        // table.
        SCOPED_TRACE(testing::PrintToString(reloads));
        // Emptying the targets first lets the lookup below show whether this row, and not an
        // earlier one, reloaded.
        settings.runTargets.Replace({});
        shown.clear();
        auto reply = ReloadConfiguration(settings, host, line, files);
        ASSERT_EQ(reply.has_value(), reloads);
        EXPECT_EQ(settings.runTargets.Lookup(L"a").has_value(), reloads);
        if (reloads) {
            // Exactly one notice is shown, the reading text, and no other line.
            EXPECT_EQ(shown, std::vector<std::wstring>{std::wstring(kReadingSettingsText)});
            EXPECT_TRUE(reply->starts_with(L"Конфигурация обновлена в ")) << testing::PrintToString(*reply);
        } else {
            EXPECT_TRUE(shown.empty());
        }
    }
}

TEST_F(ReloadTest, ANewPatternAppliesFromTheNextLine)
{
    // The reloaded file changes the pattern itself: the first "обновить" still matches the old
    // pattern and installs the new one, so the second no longer matches and "перечитать" does.
    files.files[L"/m/conf/xConfig.xcfg"] = "[OPT_APP_CONFIG_UPDATECFG_ALIASES] = ^(перечитать)$;\n";
    ASSERT_TRUE(ReloadConfiguration(settings, host, L"обновить", files));
    EXPECT_FALSE(ReloadConfiguration(settings, host, L"обновить", files));
    EXPECT_TRUE(ReloadConfiguration(settings, host, L"перечитать", files));
}

TEST_F(ReloadTest, InvalidPatternMatchesNothing)
{
    // An unclosed group cannot compile, and the text is not used literally either, so neither the
    // phrase nor the pattern's own text reloads.
    settings.reloadPattern = L"^(обновить";
    EXPECT_FALSE(ReloadConfiguration(settings, host, L"обновить", files));
    EXPECT_FALSE(ReloadConfiguration(settings, host, L"^(обновить", files));
}

TEST_F(ReloadTest, MissingMainFileKeepsEverything)
{
    ASSERT_TRUE(ReloadConfiguration(settings, host, L"обновить", files));
    // The phrase is still recognised without the file, so a reply comes back, but it is the
    // not-found text and target "a" from the first load survives.
    files.files.clear();
    auto reply = ReloadConfiguration(settings, host, L"обновить", files);
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, kSettingsNotFoundText);
    EXPECT_EQ(settings.runTargets.Lookup(L"a"), L"x");
}

} // namespace
} // namespace malvory
