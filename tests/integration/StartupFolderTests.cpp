// The real program started from folders whose names are awkward: it must find conf/ beside itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::string RunConsole(const fs::path& program, const std::string& input, const fs::path& output)
{
    // The path goes through the environment, so no byte of it needs quoting for the shell.
    ::setenv("MALVORY_UNDER_TEST", program.c_str(), 1);
    const std::string command =
        "printf '" + input + "' | \"$MALVORY_UNDER_TEST\" --console > '" + output.string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(output, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

TEST(StartupFolder, FindsItsConfigurationWhateverTheFolderIsCalled)
{
    const fs::path root = fs::temp_directory_path() / ("malvory-folder-" + std::to_string(::getpid()));
    const char* names[] = {"plain", "not-utf8-\xFF\xFE", "back\\slash", "\xD0\xBF\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const fs::path folder = root / name;
        fs::create_directories(folder / "conf");
        fs::copy_file(MALVORY_BIN, folder / "malvory");
        std::ofstream(folder / "conf" / "xConfig.xcfg") << "[OPT_APP_CONFIG_UPDATECFG_ALIASES] = ^(probe)$;\n";
        const std::string reply = RunConsole(folder / "malvory", "probe\\n", root / "reply.txt");
        EXPECT_NE(reply.find("Конфигурация обновлена в"), std::string::npos) << reply;
        EXPECT_EQ(reply.find("Файл настроек не найден"), std::string::npos) << reply;
    }
    fs::remove_all(root);
}

} // namespace
