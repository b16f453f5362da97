/*
 * Gathers the start-up decisions: the window title, whether the configuration is portable (beside
 * the executable) or installed (in the user's folder), the private working folder and the instance
 * socket address. PrepareSettings runs the same placement choice as FindPlacement, then for an
 * installed copy fills the user's folder from the sample.
 */
#include "app/Startup.h"

#include "app/AppConstants.h"
#include "app/Version.h"
#include "config/ConfigPaths.h"
#include "config/DesktopConfig.h"
#include "platform/Files.h"
#include "platform/InstanceChannel.h"
#include "platform/Process.h"
#include "platform/UserFolders.h"

namespace malvory {

bool IsUserAdmin()
{
    return HasAdministratorRights();
}

std::wstring ComposeTitle(bool administrator)
{
    // The administrator prefix comes first, so an elevated window is told apart at the start of
    // its title.
    std::wstring title = administrator ? std::wstring(kAdminPrefix) : std::wstring();
    title += kAppName;
    title += L" v";
    title += kVersionString;
    return title;
}

PlacementChoice ChoosePlacement(const ConfigPaths& beside, const InstalledLayout& layout,
                                const std::function<bool(const std::wstring&)>& exists,
                                const std::function<bool(const std::wstring&)>& canWrite)
{
    // A conf/ folder without its main file is still the portable layout, reported as a missing file.
    if (beside.configFolder.empty())
        return {Placement::Portable, {}};
    if (exists(beside.configFolder)) {
        // A folder that exists is taken as portable, unless the layout says an unwritable one is
        // only the installed sample.
        if (!layout.unwritableConfIsSample || canWrite(beside.configFolder))
            return {Placement::Portable, {}};
        return {Placement::Installed, beside.configFolder};
    }
    // With no conf/ beside the executable, the package's sample folder is used.
    return {Placement::Installed, SampleConfigFolder(beside)};
}

namespace {

PlacementChoice ChooseForThisExecutable(ConfigPaths& paths)
{
    // This fills paths from the executable's location; both callers rely on those paths.
    LocateConfigFiles(paths, ExecutablePath());
    return ChoosePlacement(
        paths, SystemInstalledLayout(), [](const std::wstring& path) { return PathExists(path); },
        [](const std::wstring& path) { return CanWriteInFolder(path); });
}

} // namespace

Placement FindPlacement()
{
    ConfigPaths paths;
    // Only the decision is kept; the located paths are dropped.
    return ChooseForThisExecutable(paths).placement;
}

Placement PrepareSettings(ConfigPaths& paths)
{
    const PlacementChoice choice = ChooseForThisExecutable(paths);
    if (choice.placement == Placement::Portable)
        return Placement::Portable;
    LocateUserConfigFiles(paths, UserConfigHome(), SystemInstalledLayout().userFolderName);
    // Samples are copied only when the user folder exists or could be made. CopyMissingFiles
    // leaves existing files alone, so the user's edits survive later starts.
    if (!paths.configFolder.empty() && MakePrivateFolder(paths.configFolder)) {
        CopyMissingFiles(choice.sampleFolder, paths.configFolder);
        WriteDesktopConfig(paths.configFolder);
    }
    return Placement::Installed;
}

PrivateWorkingFolder::PrivateWorkingFolder()
{
    // The runtime folder is preferred; m_temporary stays false for it, so the destructor never
    // removes that folder.
    const std::wstring runtime = UserRuntimeFolder();
    if (!runtime.empty() && MakePrivateFolder(runtime + L"/malvory"))
        m_path = runtime + L"/malvory";
    if (m_path.empty()) {
        m_path = MakeTemporaryFolder();
        m_temporary = !m_path.empty();
    }
    // If the folder cannot be entered, a temporary folder made here is removed and the path is
    // cleared, leaving the object inert.
    if (!m_path.empty() && !MoveWorkingFolder(m_path)) {
        if (m_temporary)
            RemoveEmptyFolder(m_path);
        m_path.clear();
        m_temporary = false;
    }
}

PrivateWorkingFolder::~PrivateWorkingFolder()
{
    // This only removes the folder when it is empty.
    if (m_temporary)
        RemoveEmptyFolder(m_path);
}

std::wstring InstanceSocketPath()
{
    return UserInstanceAddress();
}

} // namespace malvory
