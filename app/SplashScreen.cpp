#include "app/SplashScreen.h"

#include "app/Appearance.h"
#include "app/ControlIds.h"
#include "app/Layout.h"
#include "app/MalvoryApp.h"
#include "app/SplashPicture.h"
#include "config/Reload.h"
#include "config/Settings.h"
#include "config/SettingsStore.h"
#include "platform/Font.h"
#include "platform/Image.h"
#include "platform/Painter.h"
#include "platform/Process.h"

#include <ctime>
#include <utility>

namespace malvory {

namespace {

constexpr std::wstring_view kLoadingText = L"Loading ...";
constexpr std::wstring_view kInitialisingText = L"Инициализация ...";
constexpr auto kTimerAfterLoad = std::chrono::milliseconds(500);
constexpr auto kTimerAfterFailure = std::chrono::milliseconds(1000);
// The strip grows by the second; four looks a second keep it current without busy work.
constexpr auto kProgressPace = std::chrono::milliseconds(250);

// The picture the executable carries where it carries one (on Windows); drawn here where it does not.
OwnedImage LoadSplashPicture()
{
    if (auto carried = CarriedSplashPicture())
        return std::move(*carried);
    return {kSplashPictureWidth, kSplashPictureHeight, DrawSplashPicture()};
}

} // namespace

CSplashScreen::CSplashScreen(SettingsStore& settings, CMalvoryApp& app)
    : m_settings(settings), m_app(app), m_closeButton(settings)
{
}

CSplashScreen::~CSplashScreen()
{
    StopProgress();
    if (m_timer)
        EventLoop::StopTimer(m_timer);
    if (!m_picture.pixels.empty())
        ForgetImage(m_picture.View());
}

Outcome CSplashScreen::Create(const std::wstring& title)
{
    WindowOptions options;
    options.style = WindowStyle::PopUp;
    options.text = title;
    options.instance = "splash";
    auto window = Window::Create(options, *this);
    if (!window)
        return window.error();
    m_window = std::move(*window);
    return Outcome::Ok();
}

void CSplashScreen::Place(Rect rect)
{
    m_window->SetRect(rect);
}

void CSplashScreen::Show()
{
    m_window->Show();
}

void CSplashScreen::RedrawNow()
{
    m_window->Invalidate();
    m_window->UpdateNow();
}

void CSplashScreen::BuildContents()
{
    m_font1 = Font::Create({L"Tahoma", 20, 400});
    m_font2 = Font::Create({L"Tahoma", 18, 900});
    m_font3 = Font::Create({L"Tahoma", 16, 400});
    const auto places = SplashLayout(m_settings.splashWidth, m_settings.splashHeight);
    Window& parent = *m_window;
    // The close button exists for command 205 but is never shown, so it cannot be clicked.
    (void)m_closeButton.Create(parent, *this, kIdSplashClose, L"X", places[0].rect, false);
    m_closeButton.SetEnabled(false);
    m_closeButton.SetFont(m_font2);
    (void)m_message.Create(parent, *this, kIdSplashMessage, std::wstring(kLoadingText), places[1].rect,
                           kTextSingleLine | kTextVCentre);
    m_message.SetFont(m_font1);
    (void)m_version.Create(parent, *this, kIdSplashVersion, m_settings.versionString, places[2].rect,
                           kTextSingleLine | kTextVCentre);
    m_version.SetFont(m_font3);
    (void)m_strip.Create(parent, *this, kIdProgressStrip, L"", places[3].rect, kTextWordBreak);
}

void CSplashScreen::SetMessage(std::wstring_view text)
{
    m_message.SetText(std::wstring(text));
    RedrawNow();
}

void CSplashScreen::RunLoadingSequence()
{
    // The configuration files were located when the settings were prepared.
    SetMessage(kReadingSettingsText);
    const bool loaded = LoadConfiguration(m_settings);
    // The load's file text and lines are gone; their pages need not stay with the process.
    ReturnFreedMemory();
    if (loaded) {
        m_nStartTime = static_cast<std::int64_t>(std::time(nullptr));
        StartProgress();
        SetMessage(kInitialisingText);
        m_timer = EventLoop::StartTimer(kTimerAfterLoad, [this] {
            m_settings.loading = false;
            FinishLoading();
        });
    } else {
        SetMessage(kSettingsNotFoundText);
        m_timer = EventLoop::StartTimer(kTimerAfterFailure, [this] {
            m_settings.loading = false;
            FinishLoading();
        });
    }
}

void CSplashScreen::StartProgress()
{
    m_progress = std::thread([this] { AnimateProgress(); });
}

void CSplashScreen::StopProgress()
{
    if (!m_progress.joinable())
        return;
    {
        std::lock_guard lock(m_progressMutex);
    }
    m_progressWake.notify_all();
    m_progress.join();
}

void CSplashScreen::AnimateProgress()
{
    CMalvoryApp* app = &m_app;
    const std::int64_t start = m_nStartTime;
    Rect shown;
    std::unique_lock lock(m_progressMutex);
    while (m_settings.loading) {
        const Rect strip = ProgressStripRect(static_cast<std::int64_t>(std::time(nullptr)), start);
        if (strip != shown) {
            shown = strip;
            // Worker threads never touch the window system; the move happens on the user-interface thread.
            EventLoop::Post([app, strip] { app->MoveProgressStrip(strip); });
        }
        m_progressWake.wait_for(lock, kProgressPace, [this] { return !m_settings.loading; });
    }
}

void CSplashScreen::MoveProgressStrip(Rect rect)
{
    if (!m_settings.loading)
        return;
    if (Window* strip = m_strip.GetWindow()) {
        strip->SetRect(rect);
        strip->UpdateNow();
    }
    m_window->UpdateNow();
}

void CSplashScreen::FinishLoading()
{
    m_settings.loading = false;
    // The worker must have let go of the splash before it goes.
    StopProgress();
    if (m_timer) {
        EventLoop::StopTimer(m_timer);
        m_timer = 0;
    }
    m_app.ShowTerminal();
    m_window->Hide();
    m_app.DestroySplash();
}

void CSplashScreen::OnEraseBackground(Painter& painter)
{
    if (m_settings.splashImage) {
        // Made at the first paint and gone with the splash: the picture costs memory only while it is shown.
        if (m_picture.pixels.empty())
            m_picture = LoadSplashPicture();
        painter.DrawImage(m_picture.View(), {0, 0});
    } else
        painter.FillRect({0, 0, m_settings.splashWidth, m_settings.splashHeight},
                         m_settings.colour(SkinColour::SplashBg));
}

void CSplashScreen::OnCommand(int id)
{
    if (id == kIdSplashClose) {
        CMalvoryApp* app = &m_app;
        EventLoop::Post([app] { app->FinishSplash(); });
    }
}

ControlColours CSplashScreen::ColoursFor(int id)
{
    return SplashControlColours(id, m_settings);
}

} // namespace malvory
