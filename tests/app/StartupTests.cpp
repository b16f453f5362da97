// Where the program keeps its configuration, decided from what lies beside the executable.
#include "app/Startup.h"

#include "common/Text.h"
#include "config/ConfigPaths.h"
#include "platform/UserFolders.h"

#include <gtest/gtest.h>

namespace malvory {
namespace {

// The two layouts differ only in whether an unwritable conf folder is taken as the sample.
TEST(ChoosePlacement, AConfFolderBesideTheExecutableIsPortableUnlessTheSystemTakesAnUnwritableOneAsTheSample)
{
    // The second field is unwritableConfIsSample.
    const InstalledLayout linuxLike{L"malvory/", false};
    const InstalledLayout windowsLike{L"Malvory/", true};
    struct Row {
        const char* name;
        const InstalledLayout& layout;
        bool confExists;
        bool confWritable;
        Placement placement;
        const wchar_t* sample;
    };
    // On the Linux-like layout an existing conf folder is portable whether or not it is writable.
    // On the Windows-like layout an unwritable one makes the install Installed, with that folder
    // as the sample. With no conf folder the result is Installed and the sample is under
    // ../share/malvory/conf/.
    const Row rows[] = {
        {"portable copy", linuxLike, true, true, Placement::Portable, L""},
        {"read-only portable copy on Linux", linuxLike, true, false, Placement::Portable, L""},
        {"package on Linux", linuxLike, false, false, Placement::Installed, L"/opt/m/bin/../share/malvory/conf/"},
        {"unpacked where the user writes", windowsLike, true, true, Placement::Portable, L""},
        {"unpacked under Program Files", windowsLike, true, false, Placement::Installed, L"/opt/m/bin/conf/"},
        {"copied without conf/", windowsLike, false, true, Placement::Installed, L"/opt/m/bin/../share/malvory/conf/"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ConfigPaths beside;
        // With the executable at /opt/m/bin/malvory, the configuration folder beside it is
        // /opt/m/bin/conf/.
        LocateConfigFiles(beside, L"/opt/m/bin/malvory", L"/");
        std::wstring written;
        // The existence check is true only for that folder, and only when the row says it exists.
        // The writability check records the path it was asked about.
        const PlacementChoice choice = ChoosePlacement(
            beside, row.layout, [&](const std::wstring& path) { return row.confExists && path == beside.configFolder; },
            [&](const std::wstring& path) {
                written = path;
                return row.confWritable;
            });
        EXPECT_EQ(choice.placement, row.placement);
        // Both sides are compared as UTF-8, so a mismatch prints readably.
        EXPECT_EQ(EncodeUtf8(choice.sampleFolder), EncodeUtf8(row.sample));
        // The recorded path is checked only where writability can change the outcome.
        if (row.layout.unwritableConfIsSample && row.confExists) {
            EXPECT_EQ(EncodeUtf8(written), "/opt/m/bin/conf/") << "the folder learning writes to is the one asked";
        }
    }
}

// An executable name with no folder part gives nothing beside it to read.
TEST(ChoosePlacement, AnExecutableWithoutAFolderReadsNothingOfAnyone)
{
    ConfigPaths nowhere;
    LocateConfigFiles(nowhere, L"malvory", L"/");
    const auto anything = [](const std::wstring&) { return true; };
    const auto nothing = [](const std::wstring&) { return false; };
    // Whatever the checks answer and whichever layout is used, the result is Portable.
    for (const InstalledLayout& layout : {InstalledLayout{L"malvory/", false}, InstalledLayout{L"Malvory/", true}})
        EXPECT_EQ(ChoosePlacement(nowhere, layout, anything, nothing).placement, Placement::Portable);
}

} // namespace
} // namespace malvory
