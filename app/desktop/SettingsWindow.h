#pragma once

#include "app/desktop/FramedWindow.h"

#include <functional>

namespace malvory {

// The window the settings button opens: empty, in the application's colours, with a caption to move and
// close it by.
class SettingsWindow final : public FramedWindow {
public:
    // onClosed runs when the window has closed; the owner deletes it at the loop's next turn.
    SettingsWindow(const SkinColours& skin, std::function<void(FramedWindow&)> onClosed);

    void OnCommand(int) override {}

protected:
    void OnClosed() override { m_onClosed(*this); }

private:
    std::function<void(FramedWindow&)> m_onClosed;
};

} // namespace malvory
