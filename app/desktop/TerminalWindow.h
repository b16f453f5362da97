#pragma once

#include "app/desktop/CommandPrompt.h"
#include "app/desktop/FramedWindow.h"
#include "common/VoiceHooks.h"
#include "ui/Control.h"
#include "ui/FlatButton.h"

#include <memory>
#include <string>
#include <vector>

namespace malvory {

struct Configuration;
struct Session;
class ConfigLoader;
class CommandHost;
class LearningWindow;
class SettingsWindow;

// The program's main window: the title strip of buttons, the response line, and the prompt with its marker
// and the voice button. It owns the learning window and the settings windows it opens; closing it ends the
// program.
class TerminalWindow final : public FramedWindow, public RecordButtonState {
public:
    // The host runs the prompt's commands; it, the voice handler (if any), the configuration, the session and
    // the loader outlive the window.
    TerminalWindow(Configuration& configuration, Session& session, ConfigLoader& loader, CommandHost& host,
                   VoiceHandler* voiceHandler);
    ~TerminalWindow() override;

    // Fonts F1-F3 and the controls; gives the prompt the keyboard focus. Before the window is shown.
    void CreateControls();

    // The response line's text, shown at once.
    void ShowResponse(const std::wstring& text);
    // Opens the learning window for the phrase, or hands the phrase to the one already open.
    void OfferToLearn(const std::wstring& phrase);
    void OpenSettingsWindow();
    // What the voice hotkey does: flips the record button and starts or stops the voice flow. Also asked for
    // by another start of the program (--record); nothing happens before the terminal is first shown.
    void ToggleRecording();
    // Restores the terminal and brings it to the front with the keyboard focus (a second start, --show).
    void BringToFront();
    // A recognised phrase empties the prompt before it runs and focuses it afterwards.
    void ClearPrompt();
    // Sets the prompt's text with the caret at its end, so that Enter runs it.
    void SetPromptText(const std::wstring& text);
    void FocusPrompt();
    const std::wstring& PromptText() const { return m_prompt.Text(); }
    bool IsRecordChecked() const override { return m_record.IsChecked(); }

    void OnCommand(int id) override;

protected:
    void OnClosed() override;
    void OnVoiceHotKey() override { ToggleRecording(); }
    void OnScaleChanged() override;

private:
    // Gives each control its font of m_fonts.
    void SetFonts();
    void OnRecord();
    // Stores what the learning window handed over; the reply follows once the file holds it.
    void Learn(const std::wstring& phrase, const std::wstring& action);
    // Places an auxiliary window beside the terminal, at its size.
    void PlaceAuxiliary(FramedWindow& window) const;
    // Lets go of a closed auxiliary window.
    void Forget(const FramedWindow* window);

    Configuration& m_configuration;
    Session& m_session;
    ConfigLoader& m_loader;
    CommandHost& m_host;
    VoiceHandler* m_voiceHandler;
    WindowFonts m_fonts;
    FlatButton m_close;
    FlatButton m_minimise;
    FlatButton m_settingsButton;
    FlatButton m_title;
    FlatButton m_record{FlatButton::Kind::Toggle};
    StaticControl m_marker;
    StaticControl m_response;
    CommandPrompt m_prompt;
    std::unique_ptr<LearningWindow> m_learning;
    std::vector<std::unique_ptr<SettingsWindow>> m_settingsWindows;
    // Closed windows, deleted at the loop's next turn.
    std::vector<std::unique_ptr<FramedWindow>> m_closing;
};

} // namespace malvory
