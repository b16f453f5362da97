/*
 * Runs the window that teaches the terminal a new phrase. It builds its controls from the layout
 * and refits them when the display scale changes. The Remember button checks the phrase and
 * action, hands a valid pair to the owner's callback and closes the window. Browse fills the
 * action field asynchronously, guarded by the window's alive flag. LearnOutcomeText turns each
 * check result into the text the user sees.
 */
#include "app/desktop/LearningWindow.h"

#include "app/desktop/ControlIds.h"
#include "app/desktop/Layout.h"
#include "config/LearnBase.h"
#include "platform/Debug.h"
#include "platform/FileChooser.h"
#include "ui/Drawing.h"

#include <algorithm>
#include <cwctype>
#include <string_view>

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
constexpr std::wstring_view kPhraseDefined = L"Эта фраза уже задана в настройках: новую команду для неё не сохранить";
constexpr std::wstring_view kCommandRefused = L"Эту команду нельзя сохранить: уберите /* */ и ; #";
constexpr std::wstring_view kNotWrittenReply = L"Не удалось записать команду в ";

bool IsBlank(const std::wstring& text)
{
    // std::all_of is true on an empty range, so an empty string counts as blank.
    return std::all_of(text.begin(), text.end(), [](wchar_t c) { return std::iswspace(c); });
}

} // namespace

// NotWritten, and any value not listed, falls through to the message that names the file.
std::wstring LearnOutcomeText(LearnOutcome outcome, std::wstring_view learnedFile)
{
    switch (outcome) {
    case LearnOutcome::Stored:
        return std::wstring(kRememberedReply);
    case LearnOutcome::PhraseRefused:
        return std::wstring(kPhraseRefused);
    case LearnOutcome::PhraseReserved:
        return std::wstring(kPhraseReserved);
    case LearnOutcome::PhraseDefined:
        return std::wstring(kPhraseDefined);
    case LearnOutcome::CommandRefused:
        return std::wstring(kCommandRefused);
    case LearnOutcome::NotWritten:
        break;
    }
    // The message ends in a space, so the file name is appended directly after it.
    return std::wstring(kNotWrittenReply) + std::wstring(learnedFile);
}

LearningWindow::LearningWindow(const SkinColours& skin, const Vocabulary& vocabulary, RememberHandler onRemember,
                               std::function<void(FramedWindow&)> onClosed)
    : FramedWindow(skin, "learn"), m_vocabulary(vocabulary), m_onRemember(std::move(onRemember)),
      m_onClosed(std::move(onClosed))
{
}

// Without a window nothing is built. The positions come from Width(), so SetPlace must already
// have given the window its size.
void LearningWindow::CreateControls(const std::wstring& phrase)
{
    Window* window = GetWindow();
    if (!window)
        return;
    // The fonts are made first because SetFonts, at the end, hands them to the controls.
    m_fonts = WindowFonts::Create(Dpi());
    Window& parent = *window;
    const LearningPlaces places = LearningLayout(Width(), Dpi());
    LogIfNotCreated(m_title.Create(parent, *this, kIdLearnTitle, std::wstring(kLearnTitle), places.title),
                    kIdLearnTitle);
    LogIfNotCreated(m_close.Create(parent, *this, kIdLearnClose, L"X", places.close), kIdLearnClose);
    LogIfNotCreated(m_browse.Create(parent, *this, kIdBrowseButton, L"...", places.browse), kIdBrowseButton);
    LogIfNotCreated(m_remember.Create(parent, *this, kIdRememberButton, L"Запомнить команду", places.remember),
                    kIdRememberButton);
    // Dragging the title strip moves the whole window.
    m_title.SetDragHandler(DragsWindow());
    const unsigned centred = kTextCentre | kTextWordBreak;
    // All four static texts share kIdLearnText, so they get the same colours from ColoursFor.
    LogIfNotCreated(m_question.Create(parent, *this, kIdLearnText, std::wstring(kQuestion), places.question, centred),
                    kIdLearnText);
    LogIfNotCreated(m_actionQuestion.Create(parent, *this, kIdLearnText, std::wstring(kActionQuestion),
                                            places.actionQuestion, centred),
                    kIdLearnText);
    LogIfNotCreated(m_phraseMarker.Create(parent, *this, kIdLearnText, L">", places.phraseMarker, kTextWordBreak),
                    kIdLearnText);
    LogIfNotCreated(m_actionMarker.Create(parent, *this, kIdLearnText, L">", places.actionMarker, kTextWordBreak),
                    kIdLearnText);
    // The phrase field starts with the unknown phrase; the action field starts empty.
    LogIfNotCreated(m_phrase.Create(parent, *this, kIdLearnPhrase, phrase, places.phrase), kIdLearnPhrase);
    LogIfNotCreated(m_action.Create(parent, *this, kIdLearnAction, L"", places.action), kIdLearnAction);
    SetFonts();
}

void LearningWindow::SetFonts()
{
    m_remember.SetFont(m_fonts.heavy);
    m_browse.SetFont(m_fonts.heavy);
    m_close.SetFont(m_fonts.heavy);
    m_title.SetFont(m_fonts.normal);
    for (StaticControl* text : {&m_question, &m_actionQuestion, &m_phraseMarker, &m_actionMarker})
        text->SetFont(m_fonts.normal);
    m_phrase.SetFont(m_fonts.prompt);
    m_action.SetFont(m_fonts.prompt);
}

void LearningWindow::OnScaleChanged()
{
    // m_action is created last, so having its window shows that CreateControls has run.
    if (!m_action.GetWindow())
        return;
    // Fresh fonts at the new dpi replace the old ones, and SetFonts at the end hands them to the
    // controls.
    m_fonts = WindowFonts::Create(Dpi());
    const LearningPlaces places = LearningLayout(Width(), Dpi());
    MoveControl(m_title, places.title);
    MoveControl(m_close, places.close);
    MoveControl(m_browse, places.browse);
    MoveControl(m_remember, places.remember);
    MoveControl(m_question, places.question);
    MoveControl(m_actionQuestion, places.actionQuestion);
    MoveControl(m_phraseMarker, places.phraseMarker);
    MoveControl(m_actionMarker, places.actionMarker);
    MoveControl(m_phrase, places.phrase);
    MoveControl(m_action, places.action);
    SetFonts();
}

void LearningWindow::SetPhrase(const std::wstring& phrase)
{
    m_phrase.SetText(phrase);
    RedrawNow();
}

void LearningWindow::OnCommand(int id)
{
    // Identifiers of the non-button controls reach the default case and are ignored.
    switch (id) {
    case kIdLearnClose:
        Close();
        break;
    case kIdBrowseButton:
        BrowseForTarget();
        break;
    case kIdRememberButton:
        RememberCommand();
        break;
    default:
        break;
    }
}

void LearningWindow::RememberCommand()
{
    const std::wstring phrase = m_phrase.Text();
    const std::wstring action = m_action.Text();
    // Nothing is trimmed, but a phrase or an action of blanks only is as good as none.
    if (IsBlank(phrase) || IsBlank(action))
        return;
    // What would read back as something else is refused here, with the window open to correct it.
    LearnOutcome check = CheckLearnedCommand(phrase, action);
    // The vocabulary is consulted only when the text checks have passed, so their refusals take
    // precedence.
    if (check == LearnOutcome::Stored && DefinesPhrase(m_vocabulary, phrase))
        check = LearnOutcome::PhraseDefined;
    if (check != LearnOutcome::Stored) {
        // The reason replaces the question text, with no file name, and the window stays open to
        // be corrected.
        m_question.SetText(LearnOutcomeText(check, {}));
        RedrawNow();
        return;
    }
    // The pair is handed over before Close, whose OnClosed asks the owner to delete the window;
    // that deletion happens only at the loop's next turn.
    m_onRemember(phrase, action);
    Close();
}

void LearningWindow::BrowseForTarget()
{
    // The chooser may answer after the window has closed or been destroyed. A failed lock means it
    // was destroyed, and false means Close or the destructor already ran; either way the path is
    // dropped.
    ChooseFileAsync([this, alive = Alive()](const std::wstring& path) {
        auto still = alive.lock();
        if (!still || !*still)
            return;
        m_action.SetText(path);
        // The chosen file shows at once.
        if (Window* field = m_action.GetWindow())
            field->UpdateNow();
    });
}

} // namespace malvory
