#pragma once

#include "ui/EditControl.h"

namespace malvory {

struct Configuration;
struct Session;
class CommandHost;
class ConfigLoader;

// The terminal's one-line command prompt: Enter runs the line, Tab completes or recalls, every other
// character is typed and then reported to the completion step.
class CommandPrompt final : public EditControl {
public:
    CommandPrompt(Configuration& configuration, Session& session, ConfigLoader& loader, CommandHost& host)
        : m_configuration(configuration), m_session(session), m_loader(loader), m_host(host)
    {
    }

    void OnChar(wchar_t character) override;

private:
    Configuration& m_configuration;
    Session& m_session;
    ConfigLoader& m_loader;
    CommandHost& m_host;
};

} // namespace malvory
