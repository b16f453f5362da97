#pragma once

#include "ui/EditControl.h"

namespace malvory {

struct SettingsStore;

// The terminal's one-line command prompt: Enter runs the line, Tab completes or recalls, every other
// character is typed and then reported to the completion step.
class CMainPROMT final : public EditControl {
public:
    explicit CMainPROMT(SettingsStore& settings) : m_settings(settings) {}

    void OnChar(wchar_t character) override;

private:
    SettingsStore& m_settings;
};

} // namespace malvory
