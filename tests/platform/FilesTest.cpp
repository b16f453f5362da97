#include "platform/Files.h"

#include "common/Text.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace malvory {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

const std::string kRecords = "\n[run_первая] = one;\n[run_вторая] = two;";

// A full disk part way through an append: the bytes that fitted must go again, or the torn record would end
// what the reader takes of the file.
class LinuxFilesTest : public ::testing::Test {
protected:
    fs::path folder;

    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("malvory-files-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        if (m_mounted)
            ::umount2(folder.c_str(), MNT_DETACH);
        fs::remove_all(folder);
    }
    // A RAM disk of 64 KiB over the folder; false where this system lets no test mount one.
    bool MountSmallDisk()
    {
        m_mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") == 0;
        return m_mounted;
    }

private:
    bool m_mounted = false;
};

TEST_F(LinuxFilesTest, AnAppendThatFillsTheDiskLeavesTheFileAsItWas)
{
    if (!MountSmallDisk())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    const fs::path base = folder / "learnbase.xcfg";
    ASSERT_TRUE(AppendToFile(DecodeUtf8(base.string()), kRecords));
    // The rest of the disk but a few hundred bytes; the append below fits partly.
    const fs::path filler = folder / "filler";
    std::ofstream(filler, std::ios::binary) << std::string(56 * 1024, 'f');
    const std::string big = "\n[run_длинная] = " + std::string(8 * 1024, 'x') + ";";
    EXPECT_FALSE(AppendToFile(DecodeUtf8(base.string()), big));
    EXPECT_EQ(ReadAll(base), kRecords);

    fs::remove(filler);
    EXPECT_TRUE(AppendToFile(DecodeUtf8(base.string()), big));
    EXPECT_EQ(ReadAll(base), kRecords + big);
}

TEST_F(LinuxFilesTest, AnAppendCutShortByTheFileSizeLimitLeavesTheFileAsItWas)
{
    const fs::path base = folder / "learnbase.xcfg";
    ASSERT_TRUE(AppendToFile(DecodeUtf8(base.string()), kRecords));
    // The limit lets the write take the first bytes, then fails it with EFBIG instead of a signal.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    limited.rlim_cur = kRecords.size() + 7;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool appended = AppendToFile(DecodeUtf8(base.string()), "\n[run_третья] = three;");
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(appended);
    EXPECT_EQ(ReadAll(base), kRecords);
}

} // namespace
} // namespace malvory
