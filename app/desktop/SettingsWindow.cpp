#include "app/desktop/SettingsWindow.h"

namespace malvory {

SettingsWindow::SettingsWindow(const SettingsStore& settings, std::function<void(FramedWindow&)> onClosed)
    : FramedWindow(settings, "settings"), m_onClosed(std::move(onClosed))
{
}

} // namespace malvory
