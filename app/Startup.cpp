#include "app/Startup.h"

#include "app/Version.h"
#include "config/ConfigFiles.h"
#include "config/SettingsStore.h"
#include "platform/Process.h"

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
    return IsEffectiveRoot();
}

std::wstring ComposeTitle(const SettingsStore& settings, bool administrator)
{
    return (administrator ? settings.adminPrefix + settings.appName : settings.appName) + L" v" +
           settings.versionString;
}

void PrepareSettings(SettingsStore& settings)
{
    BuildVersionString(settings);
    LocateConfigFiles(settings, settings.modulePath.empty() ? ExecutablePath() : settings.modulePath);
}

} // namespace malvory
