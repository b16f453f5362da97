/*
 * Drives start-up: the terminal view is created hidden and sized from the settings, then the
 * splash is shown and runs the loading sequence. The splash later calls back to finish loading,
 * move its progress strip, show the terminal and have itself destroyed. The settings' loading
 * flag, shared with the splash, makes the hand-over happen once, and when no splash can be made
 * the terminal is shown at once.
 */
#include "app/MalvoryApp.h"

#include "app/Layout.h"
#include "app/MalvoryView.h"
#include "app/SplashScreen.h"
#include "app/Startup.h"
#include "config/SettingsStore.h"
#include "platform/EventLoop.h"
#include "platform/Screen.h"

namespace malvory {

CMalvoryApp::CMalvoryApp(SettingsStore& settings, CommandHost& host, VoiceHandler* voiceHandler)
    : m_settings(settings), m_host(host), m_pVoiceHandler(voiceHandler)
{
}

CMalvoryApp::~CMalvoryApp()
{
    // The splash goes before the terminal.
    m_splash.reset();
    m_terminal.reset();
}

bool CMalvoryApp::InitInstance()
{
    m_terminal = std::make_unique<CMalvoryView>(m_settings, m_host, ViewRole::Terminal, nullptr);
    m_terminal->SetVoiceHandler(m_pVoiceHandler);
    // The settings are prepared before the title is composed from them.
    PrepareSettings(m_settings);
    m_title = ComposeTitle(m_settings, IsUserAdmin());
    if (!m_terminal->Create(m_title, WindowStyle::PopUp, nullptr))
        return false;

    // The centred position is stored now so that ShowTerminal can fall back to it when the show
    // position names no known place.
    const Rect workArea = GetWorkArea(m_terminal->GetWindow());
    m_terminal->m_nWidth = m_settings.windowWidth;
    m_terminal->m_nHeight = m_settings.windowHeight;
    const Point centred = CentredPosition(workArea, m_terminal->m_nWidth, m_terminal->m_nHeight);
    m_terminal->m_nPosX = centred.x;
    m_terminal->m_nPosY = centred.y;

    m_splash = std::make_unique<CSplashScreen>(m_settings, *this);
    if (!m_splash->Create(m_title)) {
        m_splash.reset();
        m_settings.loading = false;
        ShowTerminal();
        return true;
    }
    const Point splashAt = CentredPosition(workArea, m_settings.splashWidth, m_settings.splashHeight);
    m_splash->Place(Rect::FromSize(splashAt.x, splashAt.y, m_settings.splashWidth, m_settings.splashHeight));
    m_splash->BuildContents();
    m_splash->Show();
    m_splash->RunLoadingSequence();
    m_splash->RedrawNow();
    return true;
}

int CMalvoryApp::Run()
{
    return EventLoop::Run();
}

void CMalvoryApp::ShowTerminal()
{
    CMalvoryView& terminal = *m_terminal;
    const Rect workArea = GetWorkArea(terminal.GetWindow());
    const Point at = PlaceTerminal(m_settings.showPosition, workArea, terminal.m_nWidth, terminal.m_nHeight,
                                   {terminal.m_nPosX, terminal.m_nPosY});
    terminal.m_nPosX = at.x;
    terminal.m_nPosY = at.y;
    terminal.Place();
    terminal.CreateControls();
    terminal.Show();
    terminal.RedrawNow();
}

void CMalvoryApp::DestroySplash()
{
    EventLoop::Post([this] { m_splash.reset(); });
}

void CMalvoryApp::FinishSplash()
{
    // Clearing loading first makes a second call, or one made after the hand-over, do nothing.
    if (m_splash && m_settings.loading) {
        m_settings.loading = false;
        m_splash->FinishLoading();
    }
}

void CMalvoryApp::MoveProgressStrip(const Rect& rect)
{
    if (m_splash)
        m_splash->MoveProgressStrip(rect);
}

} // namespace malvory
