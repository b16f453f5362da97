// A typed line through the interpreter and the real shell open: the aliases' targets are small scripts that
// record how they were started.
#include "common/CommandHost.h"
#include "common/Text.h"
#include "config/ConfigPaths.h"
#include "config/Configuration.h"
#include "config/Settings.h"
#include "interpreter/Dispatch.h"
#include "interpreter/Session.h"
#include "platform/PlatformShell.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace malvory {
namespace {

namespace fs = std::filesystem;

// The desktop's shell, with the replies recorded.
class ShellHost final : public CommandHost {
public:
    // Replies are recorded in the order they are given, for the comparisons below.
    void ReplaceResponseLine(const std::wstring& text) override { replies.push_back(text); }
    // Learning offers are ignored here.
    void OfferToLearn(const std::wstring&) override {}
    // The interpreter launches through the real platform shell.
    Shell& SystemShell() override { return shell; }

    PlatformShell shell;
    std::vector<std::wstring> replies;
};

class LaunchThroughTheShell : public ::testing::Test {
protected:
    // The process id keeps concurrent runs from sharing a folder.
    fs::path root = fs::temp_directory_path() / ("malvory-launch-" + std::to_string(::getpid()));
    Configuration settings;
    ConfigPaths paths;
    ConfigLoader loader{settings, paths};
    Session session;
    ShellHost host;
    std::vector<std::wstring>& replies = host.replies;

    void SetUp() override
    {
        fs::create_directories(root / "conf");
        fs::create_directories(root / "tools");
        // Each tool writes its arguments one per line to a .part file and then renames it to
        // .args, so Arguments never reads a record that is only half written.
        for (const char* name : {"app.exe", "kill.exe", "plain"}) {
            const fs::path program = root / "tools" / name;
            std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                                   << program.string() << ".part'\nmv '" << program.string() << ".part' '"
                                   << program.string() << ".args'\n";
            // owner_all includes execute permission, which the shell needs to start the script.
            fs::permissions(program, fs::perms::owner_all);
        }
        const std::string tools = (root / "tools").string();
        // "two words" must arrive as one argument and $HOME must arrive unexpanded, which shows
        // that no shell parses the target. The last two targets do not exist: one is a missing
        // file, the other is in a missing folder.
        std::ofstream(root / "conf" / "xConfig.xcfg")
            << "[RUN_блокнот] = " << tools << "/app.exe -x \"two words\" $HOME;\n"
            << "[RUN_мои документы] = " << tools << "/plain --flag;\n"
            << "[STOP_мой браузер] = " << tools << "/kill.exe /IM notepad.exe /F;\n"
            << "[RUN_пропажа] = " << tools << "/missing.exe -x;\n"
            << "[RUN_нет папки] = " << tools << "/nowhere/prog;\n";
        // Passing root/malvory as the program path makes root/conf the configuration folder.
        LocateConfigFiles(paths, DecodeUtf8((root / "malvory").string()));
        ASSERT_TRUE(loader.Load());
    }
    void TearDown() override { fs::remove_all(root); }

    // Waits up to 500 × 10 ms for the tool's record. If it never appears, an empty list comes back
    // and the comparison fails.
    std::vector<std::string> Arguments(const char* program)
    {
        const fs::path record = root / "tools" / (std::string(program) + ".args");
        for (int i = 0; i < 500 && !fs::exists(record); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(record);
        std::vector<std::string> arguments;
        for (std::string line; std::getline(in, line);)
            arguments.push_back(line);
        return arguments;
    }
};

TEST_F(LaunchThroughTheShell, StartsTargetsWithTheirParametersAndNoShell)
{
    // The typed line is matched regardless of case.
    ExecuteCommand(settings, session, loader, host, L"Открыть Блокнот");
    ExecuteCommand(settings, session, loader, host, L"остановить мой браузер");
    ExecuteCommand(settings, session, loader, host, L"открыть мои документы");
    EXPECT_EQ(replies, (std::vector<std::wstring>{L"Открываю блокнот ...", L"Останавливаю Ваш браузер ...",
                                                  L"Открываю Ваши документы ..."}));
    EXPECT_EQ(Arguments("app.exe"), (std::vector<std::string>{"-x", "two words", "$HOME"}));
    EXPECT_EQ(Arguments("kill.exe"), (std::vector<std::string>{"/IM", "notepad.exe", "/F"}));
    EXPECT_EQ(Arguments("plain"), (std::vector<std::string>{"--flag"}));
}

TEST_F(LaunchThroughTheShell, MissingTargetsGiveTheShellErrors)
{
    ExecuteCommand(settings, session, loader, host, L"открыть пропажа");
    ExecuteCommand(settings, session, loader, host, L"открыть нет папки");
    // A missing file and a missing folder give different shell errors, each passed through as the
    // reply.
    EXPECT_EQ(replies, (std::vector<std::wstring>{L"The specified file was not found ...",
                                                  L"The specified path was not found ..."}));
}

} // namespace
} // namespace malvory
