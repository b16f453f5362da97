#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace malvory {

class CachedPattern;
class CommandHost;
class ConfigLoader;

inline constexpr std::wstring_view kReadingSettingsText = L"Чтение пользовательских настроек ...";
inline constexpr std::wstring_view kSettingsNotFoundText = L"Файл настроек не найден ...";
inline constexpr std::wstring_view kReloadedText = L"Конфигурация обновлена в %01";

// When the normalised line matches the reload pattern (OPT_APP_CONFIG_UPDATECFG_ALIASES, kept compiled in
// `compiled`), shows that the settings are being read, reloads the configuration through the loader and
// returns the reply; otherwise returns nothing and changes nothing. An invalid pattern matches no line.
std::optional<std::wstring> ReloadConfiguration(const std::wstring& pattern, CachedPattern& compiled,
                                                ConfigLoader& loader, CommandHost& host, const std::wstring& line);

} // namespace malvory
