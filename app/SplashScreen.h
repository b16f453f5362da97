#pragma once

#include "app/FlatButton.h"
#include "platform/EventLoop.h"
#include "platform/Image.h"
#include "platform/Window.h"
#include "ui/Control.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace malvory {

struct SettingsStore;
class CMalvoryApp;
class Font;

// The window shown while the configuration loads: picture, version, message line and progress strip.
class CSplashScreen final : public WindowEvents, public ControlHost {
public:
    CSplashScreen(SettingsStore& settings, CMalvoryApp& app);
    ~CSplashScreen() override;
    CSplashScreen(const CSplashScreen&) = delete;
    CSplashScreen& operator=(const CSplashScreen&) = delete;

    [[nodiscard]] Outcome Create(const std::wstring& title);
    void Place(Rect rect);
    // Opens the fonts and makes the controls; done before Show so that the first paint is the whole picture.
    void BuildContents();
    void Show();
    void RedrawNow();
    // Reads the configuration with messages on the way and starts timer 1.
    void RunLoadingSequence();
    // Hands over to the terminal and takes the splash away.
    void FinishLoading();
    // Moves the strip as the progress worker asks (on the user-interface thread).
    void MoveProgressStrip(Rect rect);

    std::int64_t m_nStartTime = 0;

    void OnEraseBackground(Painter& painter) override;
    void OnCommand(int id) override;
    ControlColours ColoursFor(int id) override;

private:
    void SetMessage(std::wstring_view text);
    void StartProgress();
    void StopProgress();
    void AnimateProgress();

    SettingsStore& m_settings;
    CMalvoryApp& m_app;
    std::unique_ptr<Window> m_window;
    std::shared_ptr<Font> m_font1;
    std::shared_ptr<Font> m_font2;
    std::shared_ptr<Font> m_font3;
    CFlatButton m_closeButton;
    StaticControl m_message;
    StaticControl m_version;
    StaticControl m_strip;
    EventLoop::TimerId m_timer = 0;
    OwnedImage m_picture;

    std::thread m_progress;
    std::mutex m_progressMutex;
    std::condition_variable m_progressWake;
};

} // namespace malvory
