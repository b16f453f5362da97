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
#include <sys/stat.h>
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

struct ReadCase {
    const char* name;
    const char* path; // "{dir}" is the test folder.
    size_t maxBytes;
    const char* content; // Null when the read fails.
    Error::Code failure;
};

const ReadCase kReadCases[] = {
    {"WholeFileAtTheLimit", "{dir}/ten.txt", 10, "0123456789", {}},
    {"OneByteOverTheLimit", "{dir}/ten.txt", 9, nullptr, Error::Code::TooLarge},
    // The kernel reports a size of 0; the cap holds on what is read.
    {"OverTheLimitWithoutASize", "/proc/self/status", 10, nullptr, Error::Code::TooLarge},
    {"Folder", "{dir}/folder", 100, nullptr, Error::Code::Failed},
    {"Missing", "{dir}/missing.txt", 100, nullptr, Error::Code::Failed},
    {"FifoIsNeverWaitedOn", "{dir}/fifo", 100, nullptr, Error::Code::Failed},
    {"Device", "/dev/null", 100, nullptr, Error::Code::Failed},
};

TEST_F(LinuxFilesTest, ReadsWholeRegularFilesUpToTheLimitAndTellsWhyNot)
{
    std::ofstream(folder / "ten.txt", std::ios::binary) << "0123456789";
    fs::create_directory(folder / "folder");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.name);
        std::string path = c.path;
        if (path.starts_with("{dir}"))
            path.replace(0, 5, folder.string());
        const Result<std::string> read = ReadRegularFile(DecodeFileName(path), c.maxBytes);
        if (c.content) {
            ASSERT_TRUE(read);
            EXPECT_EQ(*read, c.content);
        } else {
            ASSERT_FALSE(read);
            EXPECT_EQ(read.error().code, c.failure);
        }
    }
}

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
