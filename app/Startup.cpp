#include "app/Startup.h"

#include "app/Version.h"
#include "config/ConfigFiles.h"
#include "config/SettingsStore.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/UserFolders.h"

namespace malvory {

void BuildVersionString(SettingsStore& settings)
{
    settings.version = {0, 0, 0, 0};
    settings.modulePath = ExecutablePath();
    settings.version = {MALVORY_VERSION_MAJOR, MALVORY_VERSION_MINOR, MALVORY_VERSION_PATCH, MALVORY_VERSION_BUILD};
    const auto& v = settings.version;
    settings.versionString = std::to_wstring(v[0]) + L"." + std::to_wstring(v[1]) + L"." + std::to_wstring(v[2]) +
                             L" build " + std::to_wstring(v[3]);
}

bool IsUserAdmin()
{
    return HasAdministratorRights();
}

std::wstring ComposeTitle(const SettingsStore& settings, bool administrator)
{
    return (administrator ? settings.adminPrefix + settings.appName : settings.appName) + L" v" +
           settings.versionString;
}

namespace {

// A conf/ folder without its main file is still the portable layout, reported as a missing file.
bool IsPortable(const SettingsStore& settings)
{
    return settings.configFolder.empty() || PathExists(settings.configFolder);
}

} // namespace

Placement FindPlacement()
{
    SettingsStore settings;
    LocateConfigFiles(settings, ExecutablePath());
    return IsPortable(settings) ? Placement::Portable : Placement::Installed;
}

Placement PrepareSettings(SettingsStore& settings)
{
    BuildVersionString(settings);
    LocateConfigFiles(settings, settings.modulePath.empty() ? ExecutablePath() : settings.modulePath);
    if (IsPortable(settings))
        return Placement::Portable;
    const std::wstring sample = SampleConfigFolder(settings);
    LocateUserConfigFiles(settings, UserConfigHome());
    if (!settings.configFolder.empty() && MakePrivateFolder(settings.configFolder))
        CopyMissingFiles(sample, settings.configFolder);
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
