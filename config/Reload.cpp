/*
 * Answers the reload phrase: the line is matched against the configured reload pattern, the
 * configuration is reloaded from the given file source, and the reply names the current time.
 */
#include "config/Reload.h"

#include "calendar/CalendarPhrasing.h"
#include "calendar/CalendarQuery.h"
#include "common/CommandHost.h"
#include "common/Pattern.h"
#include "config/Settings.h"
#include "config/SettingsStore.h"
#include "platform/Process.h"

namespace malvory {

std::optional<std::wstring> ReloadConfiguration(SettingsStore& settings, CommandHost& host, const std::wstring& line,
                                                const FileSource& files)
{
    // Static, so one CachedPattern serves every call; the pattern text itself is taken from the
    // current settings each time.
    static CachedPattern pattern;
    if (!pattern.MatchWhole(settings.reloadPattern, line))
        return std::nullopt;
    host.ShowResponse(std::wstring(kReadingSettingsText));
    const bool loaded = LoadConfiguration(settings, files);
    // The load's file text and lines are gone; their pages need not stay with the process.
    ReturnFreedMemory();
    if (!loaded)
        return std::wstring(kSettingsNotFoundText);
    // The current time, phrased as a calendar answer, fills the %01 placeholder of kReloadedText.
    return FillPlaceholder(kReloadedText, ComposeCalendarAnswer(static_cast<int>(CalendarQuestionKind::Time), L""));
}

} // namespace malvory
