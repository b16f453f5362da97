#include "interpreter/Reload.h"

#include "calendar/CalendarPhrasing.h"
#include "calendar/CalendarQuery.h"
#include "common/CommandHost.h"
#include "common/Pattern.h"
#include "common/Text.h"
#include "config/Settings.h"
#include "platform/Process.h"

namespace malvory {

std::optional<std::wstring> ReloadConfiguration(const std::wstring& pattern, CachedPattern& compiled,
                                                ConfigLoader& loader, CommandHost& host, const std::wstring& line)
{
    if (!compiled.MatchWhole(pattern, line))
        return std::nullopt;
    host.ShowResponse(std::wstring(kReadingSettingsText));
    const bool loaded = loader.Load();
    // The load's file text and lines are gone; their pages need not stay with the process.
    ReturnFreedMemory();
    if (!loaded)
        return std::wstring(kSettingsNotFoundText);
    return FillPlaceholder(kReloadedText, ComposeCalendarAnswer(static_cast<int>(CalendarQuestionKind::Time), L""));
}

} // namespace malvory
