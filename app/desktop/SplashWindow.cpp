#include "app/desktop/SplashWindow.h"

#include "app/AppConstants.h"
#include "app/Version.h"
#include "app/desktop/Appearance.h"
#include "app/desktop/ControlIds.h"
#include "app/desktop/FramedWindow.h"
#include "app/desktop/Layout.h"
#include "app/desktop/SplashPicture.h"
#include "config/Settings.h"
#include "config/SkinColours.h"
#include "interpreter/Reload.h"
#include "platform/Debug.h"
#include "platform/Font.h"
#include "platform/Image.h"
#include "platform/Painter.h"
#include "platform/Process.h"
#include "platform/Screen.h"
#include "ui/Drawing.h"
#include "ui/Scale.h"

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

// The picture the executable carries where it carries one (on Windows), drawn here where it does not; stretched
// to the display's scale.
OwnedImage LoadSplashPicture(int dpi)
{
    OwnedImage picture;
    if (auto carried = CarriedSplashPicture())
        picture = std::move(*carried);
    else
        picture = {kSplashPictureWidth, kSplashPictureHeight, DrawSplashPicture()};
    const int width = Scaled(picture.width, dpi);
    const int height = Scaled(picture.height, dpi);
    return ResizePicture(std::move(picture), width, height);
}

std::int64_t Now()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

} // namespace

SplashWindow::SplashWindow(const SkinColours& skin, ConfigLoader& loader, std::function<void()> onFinished)
    : m_skin(skin), m_loader(loader), m_onFinished(std::move(onFinished))
{
}

SplashWindow::~SplashWindow()
{
    *m_alive = false;
    if (m_handOverTimer)
        EventLoop::StopTimer(m_handOverTimer);
    if (m_progressTimer)
        EventLoop::StopTimer(m_progressTimer);
    if (!m_picture.pixels.empty())
        ForgetImage(m_picture.View());
}

Outcome SplashWindow::Create(const std::wstring& title)
{
    WindowOptions options;
    options.style = WindowStyle::PopUp;
    options.text = title;
    options.instance = "splash";
    auto window = Window::Create(options, *this);
    if (!window)
        return window.error();
    m_window = std::move(*window);
    m_dpi = DisplayDpi(m_window.get());
    return Outcome::Ok();
}

void SplashWindow::Place(Rect rect)
{
    m_window->SetRect(rect);
}

void SplashWindow::Show()
{
    m_window->Show();
}

void SplashWindow::RedrawNow()
{
    m_window->Invalidate();
    m_window->UpdateNow();
}

void SplashWindow::BuildContents()
{
    m_messageFont = Font::Create({L"Tahoma", Scaled(20, m_dpi), 400});
    m_closeFont = Font::Create({L"Tahoma", Scaled(18, m_dpi), 900});
    m_versionFont = Font::Create({L"Tahoma", Scaled(16, m_dpi), 400});
    const SplashPlaces places = SplashLayout(Scaled(kSplashWidth, m_dpi), Scaled(kSplashHeight, m_dpi), m_dpi);
    Window& parent = *m_window;
    // The close button exists for command 205 but is never shown, so it cannot be clicked.
    LogIfNotCreated(m_closeButton.Create(parent, *this, kIdSplashClose, L"X", places.close, false), kIdSplashClose);
    m_closeButton.SetEnabled(false);
    m_closeButton.SetFont(m_closeFont);
    LogIfNotCreated(m_message.Create(parent, *this, kIdSplashMessage, std::wstring(kLoadingText), places.message,
                                     kTextSingleLine | kTextVCentre),
                    kIdSplashMessage);
    m_message.SetFont(m_messageFont);
    LogIfNotCreated(m_version.Create(parent, *this, kIdSplashVersion, std::wstring(kVersionString), places.version,
                                     kTextSingleLine | kTextVCentre),
                    kIdSplashVersion);
    m_version.SetFont(m_versionFont);
    LogIfNotCreated(m_strip.Create(parent, *this, kIdProgressStrip, L"", places.strip, kTextWordBreak),
                    kIdProgressStrip);
}

void SplashWindow::SetMessage(std::wstring_view text)
{
    m_message.SetText(std::wstring(text));
    // Each loading step shows at once: the load that follows holds the loop.
    RedrawNow();
}

void SplashWindow::RunLoadingSequence()
{
    // The configuration files were located when the settings were prepared.
    SetMessage(kReadingSettingsText);
    const bool loaded = m_loader.Load();
    // The load's file text and lines are gone; their pages need not stay with the process.
    ReturnFreedMemory();
    const auto handOver = [this] { FinishLoading(); };
    if (loaded) {
        m_startTime = Now();
        MoveProgressStrip();
        m_progressTimer = EventLoop::StartTimer(kProgressPace, [this] { MoveProgressStrip(); });
        SetMessage(kInitialisingText);
        m_handOverTimer = EventLoop::StartTimer(kTimerAfterLoad, handOver);
    } else {
        SetMessage(kSettingsNotFoundText);
        m_handOverTimer = EventLoop::StartTimer(kTimerAfterFailure, handOver);
    }
}

void SplashWindow::MoveProgressStrip()
{
    const Rect strip = ProgressStripRect(Now(), m_startTime, m_dpi);
    if (!m_loading || strip == m_stripShown)
        return;
    m_stripShown = strip;
    if (Window* window = m_strip.GetWindow()) {
        window->SetRect(strip);
        window->Invalidate();
    }
    m_window->Invalidate();
}

void SplashWindow::FinishLoading()
{
    if (!m_loading)
        return;
    m_loading = false;
    for (EventLoop::TimerId* timer : {&m_handOverTimer, &m_progressTimer}) {
        if (*timer)
            EventLoop::StopTimer(*timer);
        *timer = 0;
    }
    m_onFinished();
    m_window->Hide();
}

void SplashWindow::OnEraseBackground(Painter& painter)
{
    if (kSplashImage) {
        // Made at the first paint and gone with the splash: the picture costs memory only while it is shown.
        if (m_picture.pixels.empty())
            m_picture = LoadSplashPicture(m_dpi);
        painter.DrawImage(m_picture.View(), {0, 0});
    } else
        painter.FillRect({0, 0, Scaled(kSplashWidth, m_dpi), Scaled(kSplashHeight, m_dpi)},
                         m_skin.ColourOf(SkinColour::SplashBg));
}

void SplashWindow::OnCommand(int id)
{
    // The command that finishes runs at the loop's next turn, outside the button that sent it.
    if (id == kIdSplashClose)
        EventLoop::Post([this, alive = std::weak_ptr<bool>(m_alive)] {
            auto still = alive.lock();
            if (still && *still)
                FinishLoading();
        });
}

ControlColours SplashWindow::ColoursFor(int id, ControlState state)
{
    return SplashControlColours(id, state, m_skin);
}

} // namespace malvory
