/*
 * Checks the Windows user folder functions against the real file system and environment. The
 * checks cover where the configuration home comes from, how a folder is found writable, and how
 * private and temporary folders are made. They also check that copying fills only missing files,
 * that only an empty folder is removed, and that the working folder moves only to a folder. Each
 * test works in its own TemporaryFolder, and ScopedVariable sets APPDATA, TMP and TEMP only for
 * the test that needs them.
 */
#include "platform/UserFolders.h"

#include "WindowsTestSupport.h"

#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <gtest/gtest.h>

namespace malvory {
namespace {

// Asks the shell for a known folder's path and returns an empty string on failure. The buffer is
// freed either way; CoTaskMemFree accepts null.
std::wstring KnownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)))
        folder = path;
    CoTaskMemFree(path);
    return folder;
}

namespace fs = std::filesystem;
using test::ReadBytes;
using test::ScopedVariable;
using test::TemporaryFolder;
using test::WriteBytes;

TEST(WindowsUserFoldersTest, TheConfigurationHomeIsAnAbsoluteAppData)
{
    struct Case {
        const wchar_t* appData;
        std::wstring expected;
    };
    // Without a usable %APPDATA% the system's own roaming folder serves.
    const std::wstring known = KnownFolder(FOLDERID_RoamingAppData);
    // The expectations below use this as the fallback, so it must itself be absolute.
    ASSERT_TRUE(fs::path(known).is_absolute()) << "the Wine prefix has a roaming folder";
    // An absolute APPDATA with non-ASCII letters is used as given. A relative one, one rooted
    // without a drive, or none at all gives the known roaming folder.
    for (const Case& c : {Case{L"C:\\Users\\Мария\\AppData\\Roaming", L"C:\\Users\\Мария\\AppData\\Roaming"},
                          Case{L"relative\\Roaming", known}, Case{L"\\no-drive", known}, Case{nullptr, known}}) {
        const ScopedVariable appData(L"APPDATA", c.appData);
        EXPECT_EQ(UserConfigHome(), c.expected);
    }
    EXPECT_EQ(SystemInstalledLayout().userFolderName, L"Malvory/");
    EXPECT_EQ(UserRuntimeFolder(), L"") << "Windows has no runtime folder of the session";
}

TEST(WindowsUserFoldersTest, AFolderIsWritableOnlyWhenAFileCanBeMadeThereAndNoneIsLeft)
{
    TemporaryFolder folder;
    EXPECT_TRUE(CanWriteInFolder(folder.Path().wstring()));
    // CanWriteInFolder must remove its probe file, so the folder is empty again afterwards.
    EXPECT_TRUE(fs::is_empty(folder.Path())) << "the probe goes again";
    EXPECT_FALSE(CanWriteInFolder((folder / L"missing").wstring()));
    WriteBytes(folder / L"file", "x");
    // A path that names a file does not count as a writable folder.
    EXPECT_FALSE(CanWriteInFolder((folder / L"file").wstring()));
}

TEST(WindowsUserFoldersTest, PrivateFoldersAreMadeWithTheirParentsAndOnlyAsFolders)
{
    TemporaryFolder folder;
    const fs::path nested = folder / L"a" / L"б" / L"malvory";
    // The missing parents a and б are made along the way.
    EXPECT_TRUE(MakePrivateFolder(nested.wstring()));
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_TRUE(MakePrivateFolder(nested.wstring())) << "an existing folder is fine";
    WriteBytes(folder / L"file", "x");
    EXPECT_FALSE(MakePrivateFolder((folder / L"file").wstring()));
    // A file in the path fails both where the folder itself would be and where it would be a
    // parent.
    EXPECT_FALSE(MakePrivateFolder((folder / L"file" / L"below").wstring()));
}

TEST(WindowsUserFoldersTest, TemporaryFoldersAreNewAndEmptyUnderTheSystemsTemporaryFolder)
{
    TemporaryFolder base;
    const ScopedVariable tmp(L"TMP", base.Path().c_str());
    // Both variables point to base, so the system's temporary folder resolves to base whichever of
    // them it reads.
    const ScopedVariable temp(L"TEMP", base.Path().c_str());
    const std::wstring first = MakeTemporaryFolder();
    const std::wstring second = MakeTemporaryFolder();
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    for (const std::wstring& made : {first, second}) {
        EXPECT_TRUE(fs::is_directory(made));
        EXPECT_TRUE(fs::is_empty(made));
        // equivalent compares the folders on disk, so two spellings of the same path still match.
        EXPECT_TRUE(fs::equivalent(fs::path(made).parent_path(), base.Path()));
    }
}

TEST(WindowsUserFoldersTest, CopyingFillsInMissingFilesAndKeepsTheOnesThere)
{
    TemporaryFolder from;
    TemporaryFolder to;
    fs::create_directories(from / L"skins");
    WriteBytes(from / L"xConfig.xcfg", "sample");
    WriteBytes(from / L"xConfig.learnbase.xcfg", "sample base");
    WriteBytes(from / L"skins" / L"тёмная.xcfg", "dark");
    // The learnbase file already exists in the target and must keep the user's content. The other
    // files are copied, one of them into a skins folder that does not yet exist there.
    WriteBytes(to / L"xConfig.learnbase.xcfg", "learned by the user");
    EXPECT_TRUE(CopyMissingFiles(from.Path().wstring(), to.Path().wstring()));
    EXPECT_EQ(ReadBytes(to / L"xConfig.xcfg"), "sample");
    EXPECT_EQ(ReadBytes(to / L"xConfig.learnbase.xcfg"), "learned by the user");
    EXPECT_EQ(ReadBytes(to / L"skins" / L"тёмная.xcfg"), "dark");
    // A missing source folder fails.
    EXPECT_FALSE(CopyMissingFiles((from / L"missing").wstring(), to.Path().wstring()));
}

TEST(WindowsUserFoldersTest, OnlyAnEmptyFolderIsRemoved)
{
    TemporaryFolder folder;
    fs::create_directories(folder / L"empty");
    fs::create_directories(folder / L"full");
    WriteBytes(folder / L"full" / L"file", "x");
    // RemoveEmptyFolder gives no result, so its effect is checked on disk: the empty folder goes
    // and the full one keeps its file.
    RemoveEmptyFolder((folder / L"empty").wstring());
    RemoveEmptyFolder((folder / L"full").wstring());
    EXPECT_FALSE(fs::exists(folder / L"empty"));
    EXPECT_EQ(ReadBytes(folder / L"full" / L"file"), "x");
}

TEST(WindowsUserFoldersTest, MovingTheWorkingFolderNeedsAFolder)
{
    TemporaryFolder folder;
    const fs::path before = fs::current_path();
    // The current folder belongs to the whole process, so it is set back at the end of the test.
    EXPECT_TRUE(MoveWorkingFolder(folder.Path().wstring()));
    EXPECT_TRUE(fs::equivalent(fs::current_path(), folder.Path()));
    EXPECT_FALSE(MoveWorkingFolder((folder / L"missing").wstring()));
    fs::current_path(before);
}

} // namespace
} // namespace malvory
