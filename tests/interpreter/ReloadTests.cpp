/*
 * Tests ReloadConfiguration, which matches a line against the reload pattern held in settings,
 * using a CachedPattern the fixture keeps across calls. On a match it rereads the configuration
 * through ConfigLoader. It returns no value when the line is not a reload phrase; otherwise it
 * shows a reading notice through the host and returns the reply. Each test starts with a main file
 * that defines only RUN_a.
 */
#include "common/Pattern.h"
#include "config/ConfigPaths.h"
#include "config/Configuration.h"
#include "config/Settings.h"
#include "interpreter/Reload.h"
#include "support/MemoryFiles.h"
#include "support/RecordingHost.h"

#include <gtest/gtest.h>

namespace malvory {
namespace {

class ReloadTest : public ::testing::Test {
protected:
    Configuration settings;
    ConfigPaths paths;
    test::MemoryFiles files;
    ConfigLoader loader{settings, paths, files};
    CachedPattern compiled;
    test::RecordingHost host;
    std::vector<std::wstring>& shown = host.responses;

    void SetUp() override
    {
        LocateConfigFiles(paths, L"/m/malvory");
        files.files[L"/m/conf/xConfig.xcfg"] = "[RUN_a] = x;\n";
    }

    std::optional<std::wstring> Reload(const std::wstring& line)
    {
        return ReloadConfiguration(settings.reloadPattern, compiled, loader, host, line);
    }
};

TEST_F(ReloadTest, OnlyTheWholeReloadPhraseReloads)
{
    // The default pattern accepts the three phrases only as whole, exact lines: a change of case,
    // a leading space, extra words and the empty line all fail.
    const std::pair<const wchar_t*, bool> lines[] = {
        {L"обновить", true},  {L"refresh", true},  {L"update", true}, {L"обновить всё", false},
        {L"Обновить", false}, {L" update", false}, {L"", false},
    };
    for (const auto& [line, reloads] : lines) {
        SCOPED_TRACE(testing::PrintToString(reloads));
        // Emptying the run targets first lets Lookup("a") tell whether this row reread the file.
        settings.vocabulary.runTargets.Replace({});
        shown.clear();
        auto reply = Reload(line);
        ASSERT_EQ(reply.has_value(), reloads);
        EXPECT_EQ(settings.vocabulary.runTargets.Lookup(L"a").has_value(), reloads);
        if (reloads) {
            EXPECT_EQ(shown, std::vector<std::wstring>{std::wstring(kReadingSettingsText)});
            EXPECT_TRUE(reply->starts_with(L"Конфигурация обновлена в ")) << testing::PrintToString(*reply);
        } else {
            EXPECT_TRUE(shown.empty());
        }
    }
}

TEST_F(ReloadTest, ANewPatternAppliesFromTheNextLine)
{
    files.files[L"/m/conf/xConfig.xcfg"] = "[OPT_APP_CONFIG_UPDATECFG_ALIASES] = ^(перечитать)$;\n";
    // The first reload matches under the old pattern and reads the new one, which then rejects
    // "обновить" and accepts "перечитать".
    ASSERT_TRUE(Reload(L"обновить"));
    EXPECT_FALSE(Reload(L"обновить"));
    EXPECT_TRUE(Reload(L"перечитать"));
}

TEST_F(ReloadTest, InvalidPatternMatchesNothing)
{
    // An unbalanced pattern matches nothing, not even its own text.
    settings.reloadPattern = L"^(обновить";
    EXPECT_FALSE(Reload(L"обновить"));
    EXPECT_FALSE(Reload(L"^(обновить"));
}

TEST_F(ReloadTest, MissingMainFileKeepsEverything)
{
    ASSERT_TRUE(Reload(L"обновить"));
    files.files.clear();
    // With the main file gone, the reload still answers with the not-found text, and the targets
    // read earlier stay.
    auto reply = Reload(L"обновить");
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, kSettingsNotFoundText);
    EXPECT_EQ(settings.vocabulary.runTargets.Lookup(L"a"), L"x");
}

} // namespace
} // namespace malvory
