/*
 * Builds the settings window on the framed base and keeps the callback that its closing passes
 * itself to.
 */
#include "app/desktop/SettingsWindow.h"

namespace malvory {

SettingsWindow::SettingsWindow(const SkinColours& skin, std::function<void(FramedWindow&)> onClosed)
    : FramedWindow(skin, "settings"), m_onClosed(std::move(onClosed))
{
}

} // namespace malvory
