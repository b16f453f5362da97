#pragma once

#include <memory>
#include <string>

namespace malvory {

struct Configuration;
struct Session;
class ConfigLoader;
class CommandHost;
class VoiceHandler;
class TerminalWindow;
class SplashWindow;

// The desktop application: the splash while the configuration loads, then the terminal until it closes.
// Expects the event loop to be open and the settings prepared. The host and the voice handler (if any)
// outlive the app.
class DesktopApp {
public:
    // The loader fills the configuration; the session keeps the prompt's state. All outlive the app.
    DesktopApp(Configuration& configuration, Session& session, ConfigLoader& loader, CommandHost& host,
               VoiceHandler* voiceHandler);
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    // Builds the terminal hidden, shows the splash and loads the configuration; false when no window could be
    // made.
    [[nodiscard]] bool Start();
    // Runs the loop until the terminal closes; returns the exit code.
    int Run();

    // Null before Start and after the terminal could not be made.
    TerminalWindow* Terminal() const { return m_terminal.get(); }

private:
    // Places the terminal by OPT_APP_SHOWPOS, gives it its controls and shows it.
    void ShowTerminal();

    Configuration& m_configuration;
    Session& m_session;
    ConfigLoader& m_loader;
    CommandHost& m_host;
    VoiceHandler* m_voiceHandler;
    std::unique_ptr<TerminalWindow> m_terminal;
    std::unique_ptr<SplashWindow> m_splash;
};

} // namespace malvory
