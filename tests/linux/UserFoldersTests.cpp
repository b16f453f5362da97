/*
 * Tests the Linux user folder helpers inside a per-process folder under the system temporary
 * folder. They cover the configuration folder from XDG_CONFIG_HOME or HOME, the runtime folder,
 * taken only when private and owned, private and temporary folder creation, and copying sample
 * files without replacing anything. The last test moves the working folder and expects
 * PlatformShell to start programs in the folder the process started in. ScopedVariable sets or
 * removes environment variables per case and restores them afterwards.
 */
#include "platform/UserFolders.h"

#include "common/Text.h"
#include "platform/PlatformShell.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace malvory {
namespace {

namespace fs = std::filesystem;

// A missing file gives an empty string, which the polling loop in the last test relies on.
std::string Content(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// lstat reports a link's own mode rather than its target's; the mask keeps permission, setuid,
// setgid and sticky bits, and 0 means the path could not be examined.
unsigned Mode(const fs::path& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Sets or removes an environment variable for one test and puts the old value back.
class ScopedVariable {
public:
    // A null value removes the variable for the object's lifetime.
    ScopedVariable(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    // Held by pointer, not copied, so the name must outlive the object.
    const char* m_name;
    std::optional<std::string> m_old;
};

class UserFoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the name keeps concurrent runs of this program apart.
        root = fs::temp_directory_path() / ("malvory-folders-" + std::to_string(::getpid()));
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }
    // Turns a path into the wide string the functions under test take.
    static std::wstring W(const fs::path& path) { return DecodeFileName(path.string()); }

    fs::path root;
};

TEST_F(UserFoldersTest, ConfigurationFolderComesFromTheEnvironment)
{
    struct Row {
        const char* configHome;
        const char* home;
        const wchar_t* expectedConfig;
    };
    // Expected: an absolute XDG_CONFIG_HOME as is; unset or relative falls back to HOME plus
    // "/.config"; an empty value with no HOME gives an empty result.
    const Row rows[] = {
        {"/x/cfg", "/home/ann", L"/x/cfg"},
        {nullptr, "/home/ann", L"/home/ann/.config"},
        // Relative values are ignored, as the base-directory rules ask.
        {"cfg", "/home/ann", L"/home/ann/.config"},
        {"", nullptr, L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.home ? row.home : "(no HOME)");
        // Both variables are restored at the end of each turn, in reverse order of setting.
        ScopedVariable config("XDG_CONFIG_HOME", row.configHome);
        ScopedVariable home("HOME", row.home);
        EXPECT_EQ(UserConfigHome(), row.expectedConfig);
    }
}

TEST_F(UserFoldersTest, RuntimeFolderIsTakenOnlyWhenItIsTheUsersOwnAndPrivate)
{
    const fs::path own = root / "own";
    fs::create_directory(own);
    fs::permissions(own, fs::perms::owner_all);
    const fs::path shared = root / "shared";
    fs::create_directory(shared);
    // World-writable with the sticky bit, like a shared temporary folder; it must be refused
    // although it exists.
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    const fs::path open = root / "open";
    fs::create_directory(open);
    fs::permissions(open, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    // A link to the accepted private folder is itself refused.
    fs::create_directory_symlink(own, root / "link");
    std::ofstream(root / "file") << "x";
    const fs::path foreign = root / "foreign";
    fs::create_directory(foreign);
    fs::permissions(foreign, fs::perms::owner_all);
    // Handing the folder to a different owner works only as root; otherwise its row uses an empty
    // value and repeats the empty case.
    const bool hasForeign = ::geteuid() == 0 && ::chown(foreign.c_str(), 65534, 65534) == 0;
    struct Row {
        std::string runtime;
        std::wstring expected;
    };
    const Row rows[] = {
        {own.string(), W(own)},
        {own.string() + "//", W(own)},
        {shared.string(), L""},
        {open.string(), L""},
        {(root / "link").string(), L""},
        {(root / "file").string(), L""},
        {(root / "missing").string(), L""},
        {hasForeign ? foreign.string() : "", L""},
        // Relative values are ignored, as the base-directory rules ask.
        {"run", L""},
        {"", L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.runtime);
        ScopedVariable runtime("XDG_RUNTIME_DIR", row.runtime.c_str());
        EXPECT_EQ(UserRuntimeFolder(), row.expected);
    }
    // With the variable unset there is no runtime folder either.
    ScopedVariable unset("XDG_RUNTIME_DIR", nullptr);
    EXPECT_EQ(UserRuntimeFolder(), L"");
}

TEST_F(UserFoldersTest, PrivateFolderIsMadeWithItsParentsAndALinkIsNotAccepted)
{
    const fs::path deep = root / "a" / "b" / "malvory";
    // Missing parents are created too, with mode 0700, and the trailing slash is accepted.
    EXPECT_TRUE(MakePrivateFolder(W(deep) + L"/"));
    EXPECT_EQ(Mode(deep), 0700u);
    EXPECT_EQ(Mode(root / "a"), 0700u);
    // An existing folder is accepted as it is.
    fs::permissions(deep, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_TRUE(MakePrivateFolder(W(deep)));
    EXPECT_EQ(Mode(deep), 0750u);
    fs::create_directory_symlink(deep, root / "link");
    // A link, even one to a valid private folder, and a plain file are refused, as is an empty
    // name.
    EXPECT_FALSE(MakePrivateFolder(W(root / "link")));
    std::ofstream(root / "file") << "x";
    EXPECT_FALSE(MakePrivateFolder(W(root / "file")));
    EXPECT_FALSE(MakePrivateFolder(L""));
}

TEST_F(UserFoldersTest, TemporaryFolderIsNewPrivateAndGoesWhenEmpty)
{
    // TMPDIR points at the test folder, so new temporary folders must appear directly under it.
    ScopedVariable tmp("TMPDIR", root.c_str());
    const std::wstring first = MakeTemporaryFolder();
    const std::wstring second = MakeTemporaryFolder();
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(fs::path(EncodeFileName(first)).parent_path(), root);
    EXPECT_EQ(Mode(EncodeFileName(first)), 0700u);
    // Makes the second folder non-empty, so RemoveEmptyFolder must leave it in place.
    std::ofstream(fs::path(EncodeFileName(second)) / "speech.wav") << "x";
    RemoveEmptyFolder(first);
    RemoveEmptyFolder(second);
    EXPECT_FALSE(fs::exists(EncodeFileName(first)));
    EXPECT_TRUE(fs::exists(EncodeFileName(second)));
}

TEST_F(UserFoldersTest, SampleIsCopiedWithoutReplacingOrFollowingAnything)
{
    const fs::path sample = root / "sample";
    const fs::path user = root / "user";
    fs::create_directories(sample / "more");
    fs::create_directories(user);
    std::ofstream(sample / "xConfig.xcfg") << "sample main";
    std::ofstream(sample / "skin.xcfg") << "sample skin";
    std::ofstream(sample / "xConfig.learnbase.xcfg") << "sample learned";
    std::ofstream(sample / "more" / "extra.xcfg") << "sample extra";
    std::ofstream(user / "xConfig.xcfg") << "mine";
    // A planted link must not be written through.
    std::ofstream(root / "elsewhere") << "untouched";
    // The user's skin.xcfg is a link to a file outside; copying must neither write through it nor
    // replace it.
    fs::create_symlink(root / "elsewhere", user / "skin.xcfg");

    EXPECT_TRUE(CopyMissingFiles(W(sample), W(user)));
    EXPECT_EQ(Content(user / "xConfig.xcfg"), "mine");
    EXPECT_EQ(Content(root / "elsewhere"), "untouched");
    EXPECT_TRUE(fs::is_symlink(user / "skin.xcfg"));
    EXPECT_EQ(Content(user / "xConfig.learnbase.xcfg"), "sample learned");
    EXPECT_EQ(Content(user / "more" / "extra.xcfg"), "sample extra");
    // Copied files are expected to get mode 0600.
    EXPECT_EQ(Mode(user / "xConfig.learnbase.xcfg"), 0600u);

    // A second start copies nothing over what the user has changed since.
    std::ofstream(user / "xConfig.learnbase.xcfg", std::ios::app) << "\nlearned";
    EXPECT_TRUE(CopyMissingFiles(W(sample), W(user)));
    EXPECT_EQ(Content(user / "xConfig.learnbase.xcfg"), "sample learned\nlearned");
    // A missing sample folder is reported as a failure.
    EXPECT_FALSE(CopyMissingFiles(W(root / "missing"), W(user)));
}

TEST_F(UserFoldersTest, ProgramsStartInTheFolderWeWereStartedInAfterTheMove)
{
    const fs::path started = root / "started";
    const fs::path working = root / "working";
    fs::create_directories(started);
    fs::create_directories(working);
    const fs::path before = fs::current_path();
    fs::current_path(started);
    // On success the process's working folder moves; a failed move leaves it where it was.
    ASSERT_TRUE(MoveWorkingFolder(W(working)));
    EXPECT_EQ(fs::current_path(), working);
    EXPECT_FALSE(MoveWorkingFolder(W(root / "missing")));
    EXPECT_EQ(fs::current_path(), working);

    // The shell's open action: a program writes the folder it runs in.
    const fs::path script = root / "where.sh";
    // The script writes the folder it runs in, so the started program's working folder can be
    // compared.
    std::ofstream(script) << "#!/bin/sh\npwd > '" << (root / "where.txt").string() << "'\n";
    fs::permissions(script, fs::perms::owner_all);
    PlatformShell shell;
    EXPECT_EQ(shell.Open(W(script), L""), ShellOutcome::Started);
    // Waits up to 100 turns of 50 ms, five seconds, for the script to write anything.
    for (int i = 0; i < 100 && Content(root / "where.txt").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Expects the folder the process was in before the move, not the folder it moved to.
    EXPECT_EQ(Content(root / "where.txt"), started.string() + "\n");
    fs::current_path(before);
}

} // namespace
} // namespace malvory
