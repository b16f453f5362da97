#pragma once

#include "platform/EventLoop.h"
#include "platform/Image.h"
#include "platform/Window.h"
#include "ui/Control.h"
#include "ui/FlatButton.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace malvory {

struct SkinColours;
class ConfigLoader;
class Font;

// The window shown while the configuration loads: picture, version, message line and progress strip.
class SplashWindow final : public WindowEvents, public ControlHost {
public:
    // onFinished hands over to the terminal once loading is over; the splash hides right after, and its owner
    // deletes it at the loop's next turn.
    // The loader reads the configuration whose skin is given.
    SplashWindow(const SkinColours& skin, ConfigLoader& loader, std::function<void()> onFinished);
    ~SplashWindow() override;
    SplashWindow(const SplashWindow&) = delete;
    SplashWindow& operator=(const SplashWindow&) = delete;

    [[nodiscard]] Outcome Create(const std::wstring& title);
    void Place(Rect rect);
    // The dots per inch of the splash's display, known once it is created.
    int Dpi() const { return m_dpi; }
    // Opens the fonts and makes the controls; done before Show so that the first paint is the whole picture.
    void BuildContents();
    void Show();
    void RedrawNow();
    // Reads the configuration with messages on the way, then starts the progress strip and the hand-over
    // timer.
    void RunLoadingSequence();
    // Hands over to the terminal and takes the splash away; once only.
    void FinishLoading();
    bool IsLoading() const { return m_loading; }

    void OnEraseBackground(Painter& painter) override;
    void OnCommand(int id) override;
    ControlColours ColoursFor(int id, ControlState state) override;

private:
    void SetMessage(std::wstring_view text);
    void MoveProgressStrip();

    const SkinColours& m_skin;
    ConfigLoader& m_loader;
    std::function<void()> m_onFinished;
    std::unique_ptr<Window> m_window;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::shared_ptr<Font> m_messageFont;
    std::shared_ptr<Font> m_closeFont;
    std::shared_ptr<Font> m_versionFont;
    FlatButton m_closeButton;
    StaticControl m_message;
    StaticControl m_version;
    StaticControl m_strip;
    bool m_loading = true;
    int m_dpi = 96;
    // When the configuration had been loaded, in seconds since the epoch; the strip grows from then.
    std::int64_t m_startTime = 0;
    Rect m_stripShown;
    EventLoop::TimerId m_handOverTimer = 0;
    EventLoop::TimerId m_progressTimer = 0;
    OwnedImage m_picture;
};

} // namespace malvory
