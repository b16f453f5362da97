// The Windows sample configuration as the program reads it: each phrase a new user tries first reaches a
// program or place that every Windows 10 and 11 has.
#include "common/Text.h"
#include "config/ConfigPaths.h"
#include "config/Configuration.h"
#include "config/Settings.h"
#include "interpreter/Dispatch.h"
#include "interpreter/Session.h"
#include "support/MemoryFiles.h"
#include "support/RecordingHost.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace malvory {
namespace {

using Call = test::RecordingHost::Call;

// Reads a source-tree file as raw bytes. A missing or unreadable file gives an empty string, not
// an error, which is why SetUp checks that the main file is not empty.
std::string ReadSource(const std::string& relativePath)
{
    std::ifstream in(std::string(MALVORY_SOURCE_DIR) + "/" + relativePath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Members are built in declaration order. settings, paths and files therefore exist before loader,
// which is built over references to all three.
class WindowsSampleTest : public ::testing::Test {
protected:
    Configuration settings;
    ConfigPaths paths;
    Session session;
    test::RecordingHost host;
    test::MemoryFiles files;
    ConfigLoader loader{settings, paths, files};

    void SetUp() override
    {
        // The in-memory files are keyed by the paths this call derives from the executable path.
        // Both keys under /m/conf must match what it places beside /m/malvory.exe, or Load finds
        // nothing.
        LocateConfigFiles(paths, L"/m/malvory.exe");
        // Laid out as the build and the zip lay it: the shared colours beside the Windows main file.
        files.files[L"/m/conf/xConfig.xcfg"] = ReadSource("packaging/windows/xConfig.xcfg");
        files.files[L"/m/conf/skin.xcfg"] = ReadSource("conf/skin.xcfg");
        ASSERT_FALSE(files.files[L"/m/conf/xConfig.xcfg"].empty());
        ASSERT_TRUE(loader.Load());
    }
    // Runs one phrase against the loaded settings, the shared session and the recording host. The
    // host's calls then show what the command would start.
    CommandBranch Execute(const std::wstring& line) { return ExecuteCommand(settings, session, loader, host, line); }
};

TEST_F(WindowsSampleTest, EachPhraseOpensWhatWindowsHas)
{
    struct Row {
        const wchar_t* phrase;
        CommandBranch branch;
        Call call;
    };
    // Each row pairs a phrase with its expected branch and the single host call it must make: a
    // file and its parameters. For example, «поиск котики» must open the engine's address with
    // котики as its q parameter.
    const Row rows[] = {
        {L"открыть браузер", CommandBranch::Launch, {L"https://duckduckgo.com/", L""}},
        {L"открыть блокнот", CommandBranch::Launch, {L"notepad.exe", L""}},
        {L"открыть калькулятор", CommandBranch::Launch, {L"calc.exe", L""}},
        {L"открыть файлы", CommandBranch::Launch, {L"explorer.exe", L""}},
        {L"открыть проводник", CommandBranch::Launch, {L"explorer.exe", L""}},
        {L"открыть терминал", CommandBranch::Launch, {L"cmd.exe", L""}},
        {L"открыть настройки", CommandBranch::Launch, {L"ms-settings:", L""}},
        {L"открыть документы", CommandBranch::Launch, {L"shell:Personal", L""}},
        {L"открыть загрузки", CommandBranch::Launch, {L"shell:Downloads", L""}},
        {L"открыть рабочий стол", CommandBranch::Launch, {L"shell:Desktop", L""}},
        {L"открыть диск c", CommandBranch::Launch, {L"C:\\", L""}},
        {L"открыть папка системная", CommandBranch::Launch, {L"shell:Windows", L""}},
        {L"run notepad", CommandBranch::Launch, {L"notepad.exe", L""}},
        {L"закрыть блокнот", CommandBranch::Stop, {L"taskkill.exe", L"/IM notepad.exe"}},
        {L"закрыть калькулятор", CommandBranch::Stop, {L"taskkill.exe", L"/IM CalculatorApp.exe"}},
        {L"остановить браузер", CommandBranch::Stop, {L"taskkill.exe", L"/IM msedge.exe"}},
        {L"поиск котики", CommandBranch::Search, {L"https://duckduckgo.com/?q=котики", L""}},
        {L"найди вики кошки", CommandBranch::Search, {L"https://ru.wikipedia.org/w/index.php?search=кошки", L""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(EncodeUtf8(row.phrase));
        // Cleared for every row so the count below sees only this phrase's calls. ASSERT_EQ ends
        // the loop before calls[0] is read when no call was made.
        host.calls.clear();
        EXPECT_EQ(Execute(row.phrase), row.branch);
        ASSERT_EQ(host.calls.size(), 1u);
        EXPECT_EQ(host.calls[0].file, row.call.file);
        EXPECT_EQ(host.calls[0].parameters, row.call.parameters);
    }
}

} // namespace
} // namespace malvory
