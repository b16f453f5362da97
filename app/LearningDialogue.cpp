// The learning window: the terminal's hand-over of a phrase it cannot carry out.

#include "app/ControlIds.h"
#include "app/Layout.h"
#include "app/MalvoryView.h"
#include "common/Text.h"
#include "config/LearnBase.h"
#include "config/SettingsStore.h"
#include "platform/EventLoop.h"
#include "platform/FileChooser.h"
#include "platform/Painter.h"
#include "platform/Screen.h"

#include <algorithm>
#include <cwctype>

namespace malvory {

namespace {

constexpr std::wstring_view kLearnTitle = L"Анализ команды";
constexpr std::wstring_view kQuestion = L"Я не знаю такой команды. Стоит ли мне её запомнить?";
constexpr std::wstring_view kActionQuestion =
    L"Что мне надо будет выполнить?\r\nЕсли необходимо, можете указать путь до файла";
constexpr std::wstring_view kRememberedReply =
    L"Я запомню эту команду.\r\nВ данный момент можно нажать клавишу Enter, что бы её воспроизвести";

constexpr std::wstring_view kPhraseRefused = L"Эту фразу нельзя сохранить: уберите ] ( . / *";
constexpr std::wstring_view kPhraseReserved = L"Фраза «aliases» занята настройками";
constexpr std::wstring_view kPhraseDefined =
    L"Эта фраза уже задана в настройках: новую команду для неё не сохранить";
constexpr std::wstring_view kCommandRefused = L"Эту команду нельзя сохранить: уберите /* */ и ; #";
constexpr std::wstring_view kNotWrittenReply = L"Не удалось записать команду в conf/xConfig.learnbase.xcfg";

// Maps a check or write outcome to the text shown in the learning window; Stored and NotWritten
// give an empty view, which callers read as no refusal.
std::wstring_view RefusalText(LearnOutcome outcome)
{
    switch (outcome) {
    case LearnOutcome::PhraseRefused:
        return kPhraseRefused;
    case LearnOutcome::PhraseReserved:
        return kPhraseReserved;
    case LearnOutcome::PhraseDefined:
        return kPhraseDefined;
    case LearnOutcome::CommandRefused:
        return kCommandRefused;
    case LearnOutcome::Stored:
    case LearnOutcome::NotWritten:
        break;
    }
    return {};
}

// True for an empty string as well as one of whitespace only, since all_of over nothing holds.
bool IsBlank(const std::wstring& text)
{
    return std::all_of(text.begin(), text.end(), [](wchar_t c) { return std::iswspace(c); });
}

} // namespace

// The terminal keeps the open learning window in m_pLearnWnd until that window is destroyed.
void CMalvoryView::OfferToLearn(const std::wstring& phrase)
{
    // A second phrase while the window is open replaces the first one there.
    if (m_pLearnWnd) {
        m_pLearnWnd->m_phrase.SetText(phrase);
        m_pLearnWnd->RedrawNow();
        return;
    }
    // The lambda runs before OpenAuxiliary returns, so capturing the phrase by reference stays
    // within its lifetime; a failed window leaves m_pLearnWnd null.
    m_pLearnWnd = OpenAuxiliary(ViewRole::Learn, kLearnTitle, WindowStyle::PopUp,
                                [&phrase](CMalvoryView& view) { view.CreateLearnControls(phrase); });
}

// Called on the learning view itself: builds its fonts, then its buttons, texts and two edit
// fields at the LearnLayout places for its own width.
void CMalvoryView::CreateLearnControls(const std::wstring& phrase)
{
    CreateFonts();
    Window& parent = *m_window;
    const std::vector<ControlPlace> places = LearnLayout(m_nWidth);
    // The places are in creation order: 212, 211, 216, 217, the questions, the markers, 214, 215.
    (void)m_learnTitle.Create(parent, *this, kIdLearnTitle, std::wstring(kLearnTitle), places[0].rect);
    (void)m_learnClose.Create(parent, *this, kIdLearnClose, L"X", places[1].rect);
    (void)m_browse.Create(parent, *this, kIdBrowseButton, L"...", places[2].rect);
    (void)m_remember.Create(parent, *this, kIdRememberButton, L"Запомнить команду", places[3].rect);
    m_remember.SetFont(m_font2);
    m_browse.SetFont(m_font2);
    m_learnClose.SetFont(m_font2);
    m_learnTitle.SetFont(m_font1);
    // The title strip is the drag handle that moves this window.
    m_learnTitle.m_bDragHandle = true;
    m_learnTitle.SetFrame(this);
    (void)m_question.Create(parent, *this, kIdLearnText, std::wstring(kQuestion), places[4].rect,
                            kTextCentre | kTextWordBreak);
    (void)m_actionQuestion.Create(parent, *this, kIdLearnText, std::wstring(kActionQuestion), places[5].rect,
                                  kTextCentre | kTextWordBreak);
    (void)m_phraseMarker.Create(parent, *this, kIdLearnText, L">", places[6].rect, kTextWordBreak);
    (void)m_actionMarker.Create(parent, *this, kIdLearnText, L">", places[7].rect, kTextWordBreak);
    // All four static texts share identifier 213, so they take the response-line colours.
    for (StaticControl* text : {&m_question, &m_actionQuestion, &m_phraseMarker, &m_actionMarker})
        text->SetFont(m_font1);
    (void)m_phrase.Create(parent, *this, kIdLearnPhrase, phrase, places[8].rect);
    m_phrase.SetFont(m_font3);
    (void)m_action.Create(parent, *this, kIdLearnAction, L"", places[9].rect);
    m_action.SetFont(m_font3);
}

// Runs in the learning view: copies both fields into the terminal's m_strLearnPhrase and
// m_strLearnAction, then checks, writes and closes.
void CMalvoryView::RememberCommand()
{
    CMalvoryView& terminal = *m_pTerminal;
    terminal.m_strLearnPhrase = m_phrase.Text();
    terminal.m_strLearnAction = m_action.Text();
    // Nothing is trimmed, but a phrase or an action of blanks only is as good as none.
    if (IsBlank(terminal.m_strLearnPhrase) || IsBlank(terminal.m_strLearnAction))
        return;
    // What would read back as something else is refused here, with the window open to correct it.
    LearnOutcome check = CheckLearnedCommand(terminal.m_strLearnPhrase, terminal.m_strLearnAction);
    // A phrase that passes the text check but is already defined in the settings is refused as
    // PhraseDefined.
    if (check == LearnOutcome::Stored && DefinesPhrase(m_settings, terminal.m_strLearnPhrase))
        check = LearnOutcome::PhraseDefined;
    // A refusal replaces the first question's text and returns without writing or closing.
    if (const auto refusal = RefusalText(check); !refusal.empty()) {
        m_question.SetText(std::wstring(refusal));
        RedrawNow();
        return;
    }
    // The writer answers on its own thread; the reply waits for it, so that success is never claimed early.
    std::weak_ptr<bool> alive = terminal.m_alive;
    // The answer may come after this window is gone, so the callback captures the terminal and its
    // liveness flag, never this view.
    AppendLearnedCommand(m_settings, terminal.m_strLearnPhrase, terminal.m_strLearnAction,
                         [&terminal, alive](LearnOutcome outcome) {
                             EventLoop::Post([&terminal, alive, outcome] {
                                 // The reply is dropped when the terminal has been destroyed or is
                                 // closing.
                                 auto still = alive.lock();
                                 if (!still || !*still)
                                     return;
                                 const auto refusal = RefusalText(outcome);
                                 // Stored gives the remembered reply, a refusal gives its own
                                 // text, and NotWritten, which has no refusal text, gives the
                                 // write-failure reply.
                                 terminal.ShowResponse(std::wstring(outcome == LearnOutcome::Stored ? kRememberedReply
                                                                   : refusal.empty()            ? kNotWrittenReply
                                                                                                : refusal));
                             });
                         });
    // The prompt is refilled right after the write starts, without waiting for its answer, and
    // gets the caret at the end and the focus.
    terminal.m_prompt.SetText(m_settings.lastCommand);
    if (Window* prompt = terminal.m_prompt.GetWindow()) {
        prompt->UpdateNow();
        terminal.m_prompt.MoveCaretToEnd();
        prompt->SetFocus();
    }
    // The view is only hidden here; it is freed at the next turn of the loop, after this method
    // has returned.
    Destroy();
}

// Asks for a file without blocking; the chosen path fills the action field unless this view's
// liveness flag shows it has been destroyed.
void CMalvoryView::BrowseForTarget()
{
    std::weak_ptr<bool> alive = m_alive;
    ChooseFileAsync([this, alive](const std::wstring& path) {
        auto still = alive.lock();
        if (!still || !*still)
            return;
        m_action.SetText(path);
        if (Window* field = m_action.GetWindow())
            field->UpdateNow();
    });
}

} // namespace malvory
