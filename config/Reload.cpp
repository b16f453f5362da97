#include "config/Reload.h"

#include "calendar/CalendarPhrasing.h"
#include "calendar/CalendarQuery.h"
#include "common/CommandHost.h"
#include "common/Pattern.h"
#include "config/Settings.h"
#include "config/SettingsStore.h"

namespace malvory {

std::optional<std::wstring> ReloadConfiguration(SettingsStore& settings, CommandHost& host, const std::wstring& line,
                                                const FileSource& files)
{
    static CachedPattern pattern;
    if (!pattern.MatchWhole(settings.reloadPattern, line))
        return std::nullopt;
    host.ShowResponse(std::wstring(kReadingSettingsText));
    if (!LoadConfiguration(settings, files))
        return std::wstring(kSettingsNotFoundText);
    return FillPlaceholder(kReloadedText,
                           ComposeCalendarAnswer(static_cast<int>(CalendarQuestionKind::Time), L""));
}

} // namespace malvory
