#pragma once

#include <memory>
#include <string>

namespace malvory {

struct SettingsStore;
class CommandHost;
class VoiceHandler;
class CMalvoryView;
class CSplashScreen;
struct Rect;

// The application: start-up, the hand-over from the splash to the terminal, and the loop until the terminal
// closes. Expects the event loop to be open. The host and the voice handler (if any) outlive the app.
class CMalvoryApp {
public:
    CMalvoryApp(SettingsStore& settings, CommandHost& host, VoiceHandler* voiceHandler);
    ~CMalvoryApp();
    CMalvoryApp(const CMalvoryApp&) = delete;
    CMalvoryApp& operator=(const CMalvoryApp&) = delete;

    // Builds the terminal hidden, shows the splash and loads the configuration; false when no window could be made.
    bool InitInstance();
    // Runs the loop until the terminal is destroyed; returns the exit code.
    int Run();
    int ExitInstance(int code) { return code; }

    // Places the terminal by OPT_APP_SHOWPOS, gives it its controls and shows it.
    void ShowTerminal();
    // The splash goes at the next turn of the loop, after the code running inside it has returned.
    void DestroySplash();
    // Command 205: the hand-over if the splash is still there.
    void FinishSplash();
    void MoveProgressStrip(const Rect& rect);

    CMalvoryView* Terminal() const { return m_terminal.get(); }

private:
    SettingsStore& m_settings;
    CommandHost& m_host;
    VoiceHandler* m_pVoiceHandler;
    std::wstring m_title;
    std::unique_ptr<CMalvoryView> m_terminal;
    std::unique_ptr<CSplashScreen> m_splash;
};

} // namespace malvory
