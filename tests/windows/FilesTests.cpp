/*
 * Exercises the file layer against a temporary folder: path separators, canonical paths, bounded
 * reads of regular files only, and appends. An append either lands whole or leaves the file as it
 * was, and SetAppendFault forces a failure part way through one.
 */
#include "platform/Files.h"

#include "WindowsTestSupport.h"
#include "common/Text.h"
#include "platform/AppendFault.h"

#include <gtest/gtest.h>

namespace malvory {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TemporaryFolder;
using test::WriteBytes;

TEST(WindowsFilesTest, BothSlashesSeparateFoldersAndTheForwardOneIsWritten)
{
    // The forward slash comes first, as the one written, and the backslash must be accepted too.
    const std::wstring_view separators = PathSeparators();
    ASSERT_FALSE(separators.empty());
    EXPECT_EQ(separators.front(), L'/');
    EXPECT_NE(separators.find(L'\\'), std::wstring_view::npos);
}

TEST(WindowsFilesTest, PathsWithEitherSlashNameTheSameFile)
{
    TemporaryFolder folder;
    fs::create_directory(folder / L"папка");
    WriteBytes(folder / L"папка" / L"файл.txt", "x");
    const std::wstring base = folder.Path().wstring();
    const std::wstring canonical = CanonicalPath(base + L"\\папка\\файл.txt");
    // A forward-slash path, and a mixed one with ".." and ".", must both exist and resolve to the
    // backslash path's canonical form.
    for (const std::wstring& path : {base + L"/папка/файл.txt", base + L"\\папка/../папка\\.\\файл.txt"}) {
        EXPECT_TRUE(PathExists(path)) << EncodeUtf8(path);
        EXPECT_EQ(CanonicalPath(path), canonical) << EncodeUtf8(path);
    }
    EXPECT_FALSE(PathExists(base + L"/папка/другой.txt"));
}

TEST(WindowsFilesTest, ReadsWholeRegularFilesUpToTheLimitAndNothingElse)
{
    TemporaryFolder folder;
    WriteBytes(folder / L"ten.txt", "0123456789");
    fs::create_directory(folder / L"folder");
    const std::wstring ten = (folder / L"ten.txt").wstring();
    // A 10-byte file fits a limit of exactly 10. A limit of 9 gives TooLarge rather than a
    // shortened read.
    const auto whole = ReadRegularFile(ten, 10);
    ASSERT_TRUE(whole);
    EXPECT_EQ(*whole, "0123456789");
    const auto over = ReadRegularFile(ten, 9);
    ASSERT_FALSE(over) << "one byte over the limit";
    EXPECT_EQ(over.error().code, Error::Code::TooLarge);
    // A folder, a missing file and the NUL device in both spellings all fail with Failed, not
    // TooLarge.
    for (const std::wstring& path : {(folder / L"folder").wstring(), (folder / L"missing.txt").wstring(),
                                     std::wstring(L"NUL"), std::wstring(L"\\\\.\\NUL")}) {
        SCOPED_TRACE(EncodeUtf8(path));
        const auto refused = ReadRegularFile(path, 100);
        ASSERT_FALSE(refused) << "only a regular file is read, never a device";
        EXPECT_EQ(refused.error().code, Error::Code::Failed);
    }
}

TEST(WindowsFilesTest, ReadsAFileAnotherProgramHasOpenForWriting)
{
    TemporaryFolder folder;
    const fs::path path = folder / L"open.txt";
    WriteBytes(path, "held");
    // The file stays open for writing with read and write sharing. Both the read and the append
    // must still succeed past it.
    const HANDLE held = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const auto content = ReadRegularFile(path.wstring(), 100);
    ASSERT_TRUE(content);
    EXPECT_EQ(*content, "held");
    EXPECT_TRUE(AppendToFile(path.wstring(), " more"));
    // The handle is closed before ReadBytes, so the check sees the appended bytes on disk.
    CloseHandle(held);
    EXPECT_EQ(ReadBytes(path), "held more");
}

TEST(WindowsFilesTest, AppendingCreatesTheFileThenAddsAtItsEnd)
{
    TemporaryFolder folder;
    const fs::path path = folder / L"выучено.xcfg";
    EXPECT_TRUE(AppendToFile(path.wstring(), "\n[a] = 1;"));
    EXPECT_TRUE(AppendToFile(path.wstring(), "\n[b] = 2;"));
    EXPECT_EQ(ReadBytes(path), "\n[a] = 1;\n[b] = 2;");
}

TEST(WindowsFilesTest, AnAppendThatFailsPartWayLeavesTheFileAsItWas)
{
    TemporaryFolder folder;
    const fs::path path = folder / L"выучено.xcfg";
    ASSERT_TRUE(AppendToFile(path.wstring(), "\n[a] = 1;"));
    // The disk takes the first bytes of the record, then is full.
    SetAppendFault(4);
    const bool appended = AppendToFile(path.wstring(), "\n[b] = 2;");
    SetAppendFault(std::nullopt);
    EXPECT_FALSE(appended);
    // After the failed append the file still ends at the first record. A later append follows
    // straight on, with none of the partial bytes left between.
    EXPECT_EQ(ReadBytes(path), "\n[a] = 1;");
    EXPECT_TRUE(AppendToFile(path.wstring(), "\n[c] = 3;"));
    EXPECT_EQ(ReadBytes(path), "\n[a] = 1;\n[c] = 3;");
}

TEST(WindowsFilesTest, AppendingToAFolderOrIntoAMissingFolderFails)
{
    TemporaryFolder folder;
    fs::create_directory(folder / L"folder");
    // A folder cannot be appended to, and a missing parent folder is not created along the way.
    EXPECT_FALSE(AppendToFile((folder / L"folder").wstring(), "x"));
    EXPECT_FALSE(AppendToFile((folder / L"missing" / L"file.txt").wstring(), "x"));
    EXPECT_FALSE(fs::exists(folder / L"missing"));
}

} // namespace
} // namespace malvory
