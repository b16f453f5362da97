#pragma once

#include "app/desktop/FramedWindow.h"
#include "ui/Control.h"
#include "ui/EditControl.h"
#include "ui/FlatButton.h"

#include <functional>
#include <string>
#include <string_view>

namespace malvory {

enum class LearnOutcome;
struct Vocabulary;

// What the user is told of a learned command: the reply once it is stored, or why it was not; a file that could
// not be written is named as `learnedFile`.
std::wstring LearnOutcomeText(LearnOutcome outcome, std::wstring_view learnedFile);

// The window that offers to learn a phrase the terminal could not carry out: the phrase to edit, what to
// run for it, a button that browses for a file, and "Запомнить команду".
class LearningWindow final : public FramedWindow {
public:
    // Receives a phrase and an action that can be stored; the window closes right after.
    using RememberHandler = std::function<void(const std::wstring& phrase, const std::wstring& action)>;

    // onRemember stores the pair; onClosed runs when the window has closed, and the owner deletes it at the
    // loop's next turn.
    // `vocabulary` tells which phrases are taken.
    LearningWindow(const SkinColours& skin, const Vocabulary& vocabulary, RememberHandler onRemember,
                   std::function<void(FramedWindow&)> onClosed);

    // Makes the controls, the phrase field holding the phrase.
    void CreateControls(const std::wstring& phrase);
    // A second phrase while the window is open replaces the first one.
    void SetPhrase(const std::wstring& phrase);

    void OnCommand(int id) override;

protected:
    void OnClosed() override { m_onClosed(*this); }
    void OnScaleChanged() override;

private:
    // Gives each control its font of m_fonts.
    void SetFonts();
    void RememberCommand();
    void BrowseForTarget();

    const Vocabulary& m_vocabulary;
    RememberHandler m_onRemember;
    std::function<void(FramedWindow&)> m_onClosed;
    WindowFonts m_fonts;
    FlatButton m_title;
    FlatButton m_close;
    FlatButton m_browse;
    FlatButton m_remember;
    StaticControl m_question;
    StaticControl m_actionQuestion;
    StaticControl m_phraseMarker;
    StaticControl m_actionMarker;
    EditControl m_phrase;
    EditControl m_action;
};

} // namespace malvory
