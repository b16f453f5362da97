#pragma once

#include "ui/EditControl.h"

namespace malvory {

struct SettingsStore;
class CommandHost;

// The terminal's one-line command prompt: Enter runs the line, Tab completes or recalls, every other
// character is typed and then reported to the completion step.
class CommandPrompt final : public EditControl {
public:
    CommandPrompt(SettingsStore& settings, CommandHost& host) : m_settings(settings), m_host(host) {}

    void OnChar(wchar_t character) override;

private:
    SettingsStore& m_settings;
    CommandHost& m_host;
};

} // namespace malvory
