#include "app/desktop/TerminalWindow.h"

#include "app/desktop/ControlIds.h"
#include "app/desktop/Layout.h"
#include "app/desktop/LearningWindow.h"
#include "app/desktop/SettingsWindow.h"
#include "config/ConfigPaths.h"
#include "config/Configuration.h"
#include "config/LearnBase.h"
#include "config/Settings.h"
#include "interpreter/Session.h"
#include "platform/Debug.h"
#include "platform/EventLoop.h"
#include "platform/Screen.h"
#include "ui/Drawing.h"

#include <string>

namespace malvory {

namespace {

constexpr std::wstring_view kAuxiliaryTitle = L"Анализ команды";

// The learned-commands file as the user knows it: conf/… beside the program, else where it really is (an
// installed program's file is in the user's configuration folder).
std::wstring LearnedFileShown(const ConfigPaths& paths)
{
    const std::wstring name = std::wstring(kLearnBaseBaseName) + std::wstring(kConfigExtension);
    if (paths.configFolder.empty() || paths.configFolder == paths.exeFolder + L"/" + std::wstring(kConfigFolderName))
        return std::wstring(kConfigFolderName) + name;
    return paths.configFolder + name;
}

} // namespace

TerminalWindow::TerminalWindow(Configuration& configuration, Session& session, ConfigLoader& loader, CommandHost& host,
                               VoiceHandler* voiceHandler)
    : FramedWindow(configuration.skin, "terminal"), m_configuration(configuration), m_session(session),
      m_loader(loader), m_host(host), m_voiceHandler(voiceHandler), m_prompt(configuration, session, loader, host)
{
}

TerminalWindow::~TerminalWindow()
{
    // The auxiliary windows go first, while the terminal still exists.
    m_learning.reset();
    m_settingsWindows.clear();
    m_closing.clear();
}

void TerminalWindow::CreateControls()
{
    Window* window = GetWindow();
    if (!window)
        return;
    m_fonts = WindowFonts::Create(Dpi());
    Window& parent = *window;
    const TerminalPlaces places = TerminalLayout(Width(), Height(), Dpi());
    LogIfNotCreated(m_close.Create(parent, *this, kIdCloseButton, L"X", places.close), kIdCloseButton);
    LogIfNotCreated(m_minimise.Create(parent, *this, kIdMinimiseButton, L"_", places.minimise), kIdMinimiseButton);
    LogIfNotCreated(m_settingsButton.Create(parent, *this, kIdSettingsButton, L"Настройки", places.settings),
                    kIdSettingsButton);
    LogIfNotCreated(m_title.Create(parent, *this, kIdTitleButton, window->Text(), places.title), kIdTitleButton);
    LogIfNotCreated(m_record.Create(parent, *this, kIdRecordButton, L"R", places.record), kIdRecordButton);
    m_title.SetDragHandler(DragsWindow());
    LogIfNotCreated(m_marker.Create(parent, *this, kIdPromptMarker, L"#", places.marker, kTextWordBreak),
                    kIdPromptMarker);
    LogIfNotCreated(m_response.Create(parent, *this, kIdResponseLine, L"", places.response, kTextWordBreak),
                    kIdResponseLine);
    LogIfNotCreated(m_prompt.Create(parent, *this, kIdPrompt, L"", places.prompt), kIdPrompt);
    SetFonts();
    if (m_prompt.GetWindow())
        m_prompt.GetWindow()->SetFocus();
}

void TerminalWindow::SetFonts()
{
    m_minimise.SetFont(m_fonts.heavy);
    m_close.SetFont(m_fonts.heavy);
    m_settingsButton.SetFont(m_fonts.normal);
    m_title.SetFont(m_fonts.normal);
    m_record.SetFont(m_fonts.normal);
    m_marker.SetFont(m_fonts.prompt);
    m_response.SetFont(m_fonts.normal);
    m_prompt.SetFont(m_fonts.prompt);
}

void TerminalWindow::OnScaleChanged()
{
    if (!m_prompt.GetWindow())
        return;
    m_fonts = WindowFonts::Create(Dpi());
    const TerminalPlaces places = TerminalLayout(Width(), Height(), Dpi());
    MoveControl(m_close, places.close);
    MoveControl(m_minimise, places.minimise);
    MoveControl(m_settingsButton, places.settings);
    MoveControl(m_title, places.title);
    MoveControl(m_record, places.record);
    MoveControl(m_marker, places.marker);
    MoveControl(m_response, places.response);
    MoveControl(m_prompt, places.prompt);
    SetFonts();
}

void TerminalWindow::ShowResponse(const std::wstring& text)
{
    m_response.SetText(text);
    // Every reply repaints the whole terminal at once, before the command that made it goes on.
    RedrawNow();
}

void TerminalWindow::ClearPrompt()
{
    m_prompt.SetText(L"");
}

void TerminalWindow::SetPromptText(const std::wstring& text)
{
    m_prompt.SetText(text);
    if (Window* prompt = m_prompt.GetWindow()) {
        prompt->UpdateNow();
        m_prompt.MoveCaretToEnd();
        prompt->SetFocus();
    }
}

void TerminalWindow::FocusPrompt()
{
    if (Window* window = m_prompt.GetWindow()) {
        // The prompt shows its new state before a recognised command's program takes the screen.
        window->Invalidate();
        window->UpdateNow();
        window->SetFocus();
    }
}

void TerminalWindow::PlaceAuxiliary(FramedWindow& window) const
{
    const Point position = AuxiliaryWindowPosition(GetWorkArea(GetWindow()), Width(), Position().y, Dpi());
    window.SetPlace(position, Width(), Height());
}

void TerminalWindow::Forget(const FramedWindow* window)
{
    // Out of the open windows now, so that the next phrase opens a new learning window; deleted at the loop's
    // next turn, since the command that closed it still runs inside it.
    if (m_learning.get() == window)
        m_closing.push_back(std::move(m_learning));
    for (auto& open : m_settingsWindows)
        if (open.get() == window)
            m_closing.push_back(std::move(open));
    std::erase(m_settingsWindows, nullptr);
    EventLoop::Post([this, alive = Alive()] {
        auto still = alive.lock();
        if (still && *still)
            m_closing.clear();
    });
}

void TerminalWindow::OpenSettingsWindow()
{
    auto window =
        std::make_unique<SettingsWindow>(m_configuration.skin, [this](FramedWindow& closed) { Forget(&closed); });
    if (!window->Create(std::wstring(kAuxiliaryTitle), WindowStyle::Captioned, this))
        return;
    PlaceAuxiliary(*window);
    window->Show();
    // Opened windows show at once.
    window->RedrawNow();
    m_settingsWindows.push_back(std::move(window));
}

void TerminalWindow::OfferToLearn(const std::wstring& phrase)
{
    if (m_learning) {
        m_learning->SetPhrase(phrase);
        return;
    }
    auto window = std::make_unique<LearningWindow>(
        m_configuration.skin, m_configuration.vocabulary,
        [this](const std::wstring& learned, const std::wstring& action) { Learn(learned, action); },
        [this](FramedWindow& closed) { Forget(&closed); });
    if (!window->Create(std::wstring(kAuxiliaryTitle), WindowStyle::PopUp, this))
        return;
    PlaceAuxiliary(*window);
    window->CreateControls(phrase);
    window->Show();
    window->RedrawNow();
    m_learning = std::move(window);
}

void TerminalWindow::Learn(const std::wstring& phrase, const std::wstring& action)
{
    // The writer answers on its own thread; the reply waits for it, so that success is never claimed early.
    AppendLearnedCommand(m_configuration, m_loader.Paths(), phrase, action,
                         [this, alive = Alive()](LearnOutcome outcome) {
                             EventLoop::Post([this, alive, outcome] {
                                 auto still = alive.lock();
                                 if (still && *still)
                                     ShowResponse(LearnOutcomeText(outcome, LearnedFileShown(m_loader.Paths())));
                             });
                         });
    // Enter replays the command that was not known, now through the learned phrase.
    SetPromptText(m_session.lastCommand);
}

void TerminalWindow::OnRecord()
{
    if (m_voiceHandler)
        m_voiceHandler->OnRecord(*this);
}

void TerminalWindow::ToggleRecording()
{
    // Before the first show the record button has no window yet, and the hotkey is not registered either.
    if (!WasShown())
        return;
    m_record.Toggle();
    OnRecord();
    if (Window* window = GetWindow()) {
        if (m_configuration.recordStayOnTop)
            window->Activate();
        window->UpdateNow();
    }
}

void TerminalWindow::BringToFront()
{
    Window* window = GetWindow();
    if (!WasShown() || !window)
        return;
    window->Activate();
    window->UpdateNow();
}

void TerminalWindow::OnClosed()
{
    EventLoop::Quit(0);
}

void TerminalWindow::OnCommand(int id)
{
    switch (id) {
    case kIdSettingsButton:
        OpenSettingsWindow();
        break;
    case kIdCloseButton:
        Close();
        break;
    case kIdMinimiseButton:
        Minimise();
        break;
    case kIdRecordButton:
        OnRecord();
        break;
    default:
        break;
    }
}

} // namespace malvory
