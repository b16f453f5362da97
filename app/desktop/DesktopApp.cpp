/*
 * Builds the terminal window hidden and centred, then shows a splash whose loading sequence
 * finishes by calling back to place, populate and show the terminal. The splash itself is
 * destroyed on a later turn of the event loop. If the splash cannot be made, the terminal is shown
 * at once and start-up still succeeds.
 */
#include "app/desktop/DesktopApp.h"

#include "app/AppConstants.h"
#include "app/Startup.h"
#include "app/desktop/Layout.h"
#include "app/desktop/SplashWindow.h"
#include "app/desktop/TerminalWindow.h"
#include "config/Configuration.h"
#include "platform/EventLoop.h"
#include "platform/Screen.h"
#include "ui/Scale.h"

namespace malvory {

DesktopApp::DesktopApp(Configuration& configuration, Session& session, ConfigLoader& loader, CommandHost& host,
                       VoiceHandler* voiceHandler)
    : m_configuration(configuration), m_session(session), m_loader(loader), m_host(host), m_voiceHandler(voiceHandler)
{
}

DesktopApp::~DesktopApp()
{
    // The splash goes first because its callback captures this and reaches m_terminal through
    // ShowTerminal.
    m_splash.reset();
    m_terminal.reset();
}

bool DesktopApp::Start()
{
    auto terminal = std::make_unique<TerminalWindow>(m_configuration, m_session, m_loader, m_host, m_voiceHandler);
    const std::wstring title = ComposeTitle(IsUserAdmin());
    // On failure the terminal is discarded and m_terminal stays null.
    if (!terminal->Create(title, WindowStyle::PopUp, nullptr))
        return false;
    m_terminal = std::move(terminal);

    const Rect workArea = GetWorkArea(m_terminal->GetWindow());
    const int width = Scaled(kWindowWidth, m_terminal->Dpi());
    const int height = Scaled(kWindowHeight, m_terminal->Dpi());
    // This centred corner becomes the terminal's Position(), which ShowTerminal later uses as the
    // fallback for an unknown placement option.
    m_terminal->SetPlace(CentredPosition(workArea, width, height), width, height);

    m_splash = std::make_unique<SplashWindow>(m_configuration.skin, m_loader, [this] {
        ShowTerminal();
        // The splash goes at the next turn of the loop, after the code running inside it has returned.
        EventLoop::Post([this] { m_splash.reset(); });
    });
    // Without a splash the terminal appears directly; this still counts as a successful start.
    if (!m_splash->Create(title)) {
        m_splash.reset();
        ShowTerminal();
        return true;
    }
    const int splashWidth = Scaled(kSplashWidth, m_splash->Dpi());
    const int splashHeight = Scaled(kSplashHeight, m_splash->Dpi());
    const Point splashAt = CentredPosition(workArea, splashWidth, splashHeight);
    m_splash->Place(Rect::FromSize(splashAt.x, splashAt.y, splashWidth, splashHeight));
    m_splash->BuildContents();
    m_splash->Show();
    m_splash->RunLoadingSequence();
    m_splash->RedrawNow();
    return true;
}

int DesktopApp::Run()
{
    return EventLoop::Run();
}

void DesktopApp::ShowTerminal()
{
    // m_terminal is set before the splash exists, so it is never null when the splash's callback
    // gets here.
    TerminalWindow& terminal = *m_terminal;
    const Rect workArea = GetWorkArea(terminal.GetWindow());
    const Point at =
        PlaceTerminal(m_configuration.showPosition, workArea, terminal.Width(), terminal.Height(), terminal.Position());
    terminal.SetPlace(at, terminal.Width(), terminal.Height());
    terminal.CreateControls();
    terminal.Show();
    terminal.RedrawNow();
}

} // namespace malvory
