#pragma once

#include "app/FlatButton.h"
#include "app/MainPrompt.h"
#include "common/VoiceHooks.h"
#include "ui/Control.h"
#include "ui/EditControl.h"
#include "platform/Window.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace malvory {

struct SettingsStore;
class CommandHost;
class Font;

// Which of the three windows built from this class an instance is.
enum class ViewRole { Terminal, Learn, Settings };

// The terminal window, and the learning and settings windows that share its background, colours, dragging
// and commands. The terminal owns the other two; each deletes itself (through its owner) when destroyed.
class CMalvoryView final : public WindowEvents, public ControlHost, public RecordButtonState {
public:
    // The host runs the prompt's commands and outlives the view.
    CMalvoryView(SettingsStore& settings, CommandHost& host, ViewRole role, CMalvoryView* terminal);
    ~CMalvoryView() override;
    CMalvoryView(const CMalvoryView&) = delete;
    CMalvoryView& operator=(const CMalvoryView&) = delete;

    // Creates the window hidden, with an empty rectangle.
    [[nodiscard]] Outcome Create(const std::wstring& title, WindowStyle style, CMalvoryView* owner);
    // Fonts F1-F3 and the terminal's controls; gives the prompt the keyboard focus.
    void CreateControls();
    // Moves and sizes the window to m_nPosX, m_nPosY, m_nWidth, m_nHeight without activating it.
    void Place();
    void Show();
    // Invalidates, erases and paints the whole window and its controls now.
    void RedrawNow();
    // Destroys the window; for the terminal this ends the program.
    void Destroy();
    Window* GetWindow() const { return m_window.get(); }

    // The response line's text, shown at once.
    void ShowResponse(const std::wstring& text);
    // Opens the learning window for the phrase, or hands the phrase to the one already open.
    void OfferToLearn(const std::wstring& phrase);
    void OpenSettingsWindow();
    // The record button and the voice hotkey go to the handler; without one they only flip the button.
    void SetVoiceHandler(VoiceHandler* handler) { m_pVoiceHandler = handler; }
    void OnRecord();
    // What the voice hotkey does: flips the record button and starts or stops the voice flow. Also asked for
    // by another start of the program (--record); nothing happens before the terminal has first painted.
    void ToggleRecording();
    // Restores the terminal and brings it to the front with the keyboard focus (a second start, --show).
    void BringToFront();
    bool IsRecordChecked() const override { return m_record.m_bChecked; }

    int m_nPosX = 0;
    int m_nPosY = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    bool m_bMinimized = false;
    unsigned m_nIDHotKeyRecord = 0;
    std::wstring m_strLearnPhrase;
    std::wstring m_strLearnAction;
    CMalvoryView* m_pLearnWnd = nullptr;

    // Window events.
    void OnEraseBackground(Painter& painter) override;
    void OnPaint(Painter& painter) override;
    void OnMouseDown(const MouseEvent& event) override;
    void OnMoved(Point topLeft) override;
    void OnRestored() override;
    void OnCloseRequest() override;
    void OnHotKey(unsigned id) override;

    // Control host.
    void OnCommand(int id) override;
    ControlColours ColoursFor(int id) override;

    // For tests of the learning flow.
    const std::wstring& PromptText() const { return m_prompt.Text(); }
    // A recognised phrase empties the prompt before it runs and focuses it afterwards.
    void ClearPrompt();
    void FocusPrompt();

private:
    void CreateFonts();
    void CreateLearnControls(const std::wstring& phrase);
    void RememberCommand();
    void BrowseForTarget();
    // Opens a window beside the terminal, at its size, with the controls addControls makes; null when the
    // window could not be made.
    CMalvoryView* OpenAuxiliary(ViewRole role, std::wstring_view title, WindowStyle style,
                                const std::function<void(CMalvoryView&)>& addControls = {});
    void RemoveAuxiliary(CMalvoryView* view);

    SettingsStore& m_settings;
    CommandHost& m_host;
    ViewRole m_role;
    VoiceHandler* m_pVoiceHandler = nullptr;
    CMalvoryView* m_pTerminal;
    // Declared first so that it goes last, after the controls inside it.
    std::unique_ptr<Window> m_window;
    bool m_bPainted = false;
    // Callbacks that may arrive after the window is gone check this first.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    std::shared_ptr<Font> m_font1;
    std::shared_ptr<Font> m_font2;
    std::shared_ptr<Font> m_font3;

    // Terminal controls.
    CFlatButton m_close;
    CFlatButton m_minimise;
    CFlatButton m_settingsButton;
    CFlatButton m_title;
    CFlatButton m_record;
    StaticControl m_marker;
    StaticControl m_response;
    CMainPROMT m_prompt;

    // Learning-window controls: each learning window has its own.
    CFlatButton m_learnTitle;
    CFlatButton m_learnClose;
    CFlatButton m_browse;
    CFlatButton m_remember;
    StaticControl m_question;
    StaticControl m_actionQuestion;
    StaticControl m_phraseMarker;
    StaticControl m_actionMarker;
    EditControl m_phrase;
    EditControl m_action;

    std::vector<std::unique_ptr<CMalvoryView>> m_auxiliary;
};

} // namespace malvory
