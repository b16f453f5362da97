#pragma once

#include "config/FileSource.h"

#include <optional>
#include <string>

namespace malvory {

struct SettingsStore;
class CommandHost;

inline constexpr std::wstring_view kReadingSettingsText = L"Чтение пользовательских настроек ...";
inline constexpr std::wstring_view kSettingsNotFoundText = L"Файл настроек не найден ...";
inline constexpr std::wstring_view kReloadedText = L"Конфигурация обновлена в %01";

// When the normalised line is the reload phrase, shows that the settings are being read, reloads the
// configuration and returns the reply; otherwise returns nothing and changes nothing. An invalid reload
// pattern matches no line.
std::optional<std::wstring> ReloadConfiguration(SettingsStore& settings, CommandHost& host, const std::wstring& line,
                                                const FileSource& files = DiskFiles());

} // namespace malvory
