#include "app/Startup.h"

#include "app/AppConstants.h"
#include "app/Version.h"
#include "config/ConfigPaths.h"
#include "config/DesktopConfig.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/UserFolders.h"

namespace malvory {

bool IsUserAdmin()
{
    return HasAdministratorRights();
}

std::wstring ComposeTitle(bool administrator)
{
    std::wstring title = administrator ? std::wstring(kAdminPrefix) : std::wstring();
    title += kAppName;
    title += L" v";
    title += kVersionString;
    return title;
}

namespace {

// A conf/ folder without its main file is still the portable layout, reported as a missing file.
bool IsPortable(const ConfigPaths& paths)
{
    return paths.configFolder.empty() || PathExists(paths.configFolder);
}

} // namespace

Placement FindPlacement()
{
    ConfigPaths paths;
    LocateConfigFiles(paths, ExecutablePath());
    return IsPortable(paths) ? Placement::Portable : Placement::Installed;
}

Placement PrepareSettings(ConfigPaths& paths)
{
    LocateConfigFiles(paths, ExecutablePath());
    if (IsPortable(paths))
        return Placement::Portable;
    const std::wstring sample = SampleConfigFolder(paths);
    LocateUserConfigFiles(paths, UserConfigHome());
    if (!paths.configFolder.empty() && MakePrivateFolder(paths.configFolder)) {
        CopyMissingFiles(sample, paths.configFolder);
        WriteDesktopConfig(paths.configFolder);
    }
    return Placement::Installed;
}

PrivateWorkingFolder::PrivateWorkingFolder()
{
    const std::wstring runtime = UserRuntimeFolder();
    if (!runtime.empty() && MakePrivateFolder(runtime + L"/malvory"))
        m_path = runtime + L"/malvory";
    if (m_path.empty()) {
        m_path = MakeTemporaryFolder();
        m_temporary = !m_path.empty();
    }
    if (!m_path.empty() && !MoveWorkingFolder(m_path)) {
        if (m_temporary)
            RemoveEmptyFolder(m_path);
        m_path.clear();
        m_temporary = false;
    }
}

PrivateWorkingFolder::~PrivateWorkingFolder()
{
    if (m_temporary)
        RemoveEmptyFolder(m_path);
}

std::wstring InstanceSocketPath()
{
    const std::wstring runtime = UserRuntimeFolder();
    return runtime.empty() ? std::wstring() : runtime + L"/malvory.socket";
}

} // namespace malvory
