/*
 * Checks WriteFreshPrivateFile on Windows. It must write the given byte parts one after another
 * and replace an existing file, even a read-only one. The file it leaves must have an access list
 * that grants full access to the owner alone and ignores the folder's list. It must fail and leave
 * the old entry as it was when that entry is a folder, when the file is held open without delete
 * sharing, or when the parent folder is missing. The owner-only check runs only where a probe file
 * shows that the file system keeps access lists.
 */
#include "platform/PrivateFile.h"

#include "WindowsTestSupport.h"
#include "common/Text.h"

#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>

namespace malvory {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TemporaryFolder;
using test::WriteBytes;

// Views the text's own bytes without copying, so the span is valid only while that text lives; the
// tests pass string literals, which live for the whole run.
std::span<const std::uint8_t> Bytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// WriteFreshPrivateFile takes a narrow name, so the wide path goes through EncodeFileName; the
// Cyrillic file name in the first test checks that a non-ASCII name survives this.
std::string Narrow(const fs::path& path)
{
    return EncodeFileName(path.wstring());
}

// The file's access list in the security descriptor language, and whether it ignores the folder's.
struct Access {
    std::wstring list;
    bool isProtected = false;
};

// If the security information cannot be read, returns an empty list with isProtected false, which
// fails the equality checks of the callers.
Access AccessOf(const fs::path& path)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    PACL list = nullptr;
    Access access;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &list, nullptr,
                              &descriptor) != ERROR_SUCCESS)
        return access;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    // SE_DACL_PROTECTED set means entries inherited from the folder are not applied to this file.
    access.isProtected = (control & SE_DACL_PROTECTED) != 0;
    wchar_t* text = nullptr;
    // The text holds only the D: part, as only DACL_SECURITY_INFORMATION is asked for; callers
    // compare it whole, so any extra or inherited entry makes it differ.
    if (ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                             &text, nullptr)) {
        access.list = text;
        LocalFree(text);
    }
    // Freeing the descriptor also frees the buffer that list points into; list is not used after
    // this point.
    LocalFree(descriptor);
    return access;
}

// Whether the folder's file system keeps the access list a file is created with: NTFS does; Wine keeps it
// only where the host's file system takes extended attributes.
bool KeepsAccessLists(const fs::path& folder)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // The probe gets the same shape of list the private file should get, protected and with one
    // allow entry, but granted to everyone (WD). Reading back exactly this text shows that the
    // file system stored what it was given.
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;WD)", SDDL_REVISION_1, &descriptor,
                                                              nullptr))
        return false;
    SECURITY_ATTRIBUTES security{sizeof security, descriptor, FALSE};
    const fs::path probe = folder / L"probe";
    // CREATE_NEW fails if probe already exists, and the function then answers false.
    const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, &security, CREATE_NEW, 0, nullptr);
    LocalFree(descriptor);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    const bool kept = AccessOf(probe).list == L"D:P(A;;FA;;;WD)";
    // Removed again so the folder holds only the test's own files.
    fs::remove(probe);
    return kept;
}

// The parts must be joined with nothing between them. The second write is shorter than the first,
// so bytes left at the end would show if the old content were overwritten in place.
TEST(WindowsPrivateFileTest, WritesThePartsInOrderAndReplacesAnOldFile)
{
    TemporaryFolder folder;
    const fs::path path = folder / L"ключ.cfg";
    const auto written =
        WriteFreshPrivateFile(Narrow(path), {Bytes("url = \""), Bytes("https://x/?key=secret"), Bytes("\"\n")});
    ASSERT_TRUE(written) << EncodeUtf8(written.error().message);
    EXPECT_EQ(ReadBytes(path), "url = \"https://x/?key=secret\"\n");
    const auto again = WriteFreshPrivateFile(Narrow(path), {Bytes("new")});
    ASSERT_TRUE(again) << EncodeUtf8(again.error().message);
    EXPECT_EQ(ReadBytes(path), "new") << "shorter than the old content, and nothing of it left";

    // Read-only, as no mode stops the replacement on Linux.
    const fs::path readOnly = folder / L"read-only.cfg";
    WriteBytes(readOnly, "old");
    ASSERT_TRUE(SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    const auto overReadOnly = WriteFreshPrivateFile(Narrow(readOnly), {Bytes("new")});
    ASSERT_TRUE(overReadOnly) << EncodeUtf8(overReadOnly.error().message);
    EXPECT_EQ(ReadBytes(readOnly), "new");
}

TEST(WindowsPrivateFileTest, OnlyTheOwnerMayOpenTheFileWhateverTheFolderGrants)
{
    TemporaryFolder folder;
    if (!KeepsAccessLists(folder.Path()))
        GTEST_SKIP() << "this file system does not keep access lists (Wine on a host without extended attributes)";
    const fs::path fresh = folder / L"fresh.cfg";
    const fs::path replaced = folder / L"replaced.cfg";
    WriteBytes(replaced, "old");
    // One path has nothing there, and one holds a file made with the folder's inherited list; the
    // list must come from the write in both cases.
    for (const fs::path& path : {fresh, replaced}) {
        ASSERT_TRUE(WriteFreshPrivateFile(Narrow(path), {Bytes("x")}));
        const Access access = AccessOf(path);
        EXPECT_TRUE(access.isProtected) << EncodeUtf8(path.wstring());
        // P marks the list protected, and its one entry gives full access (FA) to the owner (OW).
        EXPECT_EQ(access.list, L"D:P(A;;FA;;;OW)") << EncodeUtf8(path.wstring());
    }
}

TEST(WindowsPrivateFileTest, NothingIsWrittenWhereTheOldEntryCannotBeRemoved)
{
    TemporaryFolder folder;
    fs::create_directory(folder / L"folder");
    // A folder in the file's place must not be removed: the write fails with a message and the
    // folder stays.
    const auto overFolder = WriteFreshPrivateFile(Narrow(folder / L"folder"), {Bytes("x")});
    ASSERT_FALSE(overFolder);
    EXPECT_FALSE(overFolder.error().message.empty());
    EXPECT_TRUE(fs::is_directory(folder / L"folder"));

    // Held open by another program without leave to delete it.
    const fs::path held = folder / L"held.cfg";
    WriteBytes(held, "old");
    // Shares only reading, without FILE_SHARE_DELETE, so while this handle is open the old file
    // cannot be deleted or renamed.
    const HANDLE handle = CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(WriteFreshPrivateFile(Narrow(held), {Bytes("new")}));
    CloseHandle(handle);
    // After the failed write the old content is still whole.
    EXPECT_EQ(ReadBytes(held), "old");

    // A missing parent folder is not created, so the write fails.
    EXPECT_FALSE(WriteFreshPrivateFile(Narrow(folder / L"missing" / L"file.cfg"), {Bytes("x")}));
}

} // namespace
} // namespace malvory
