/*
 * Handles keys typed into the terminal's prompt: Enter hands the line to the interpreter, Tab
 * fills in a stored suggestion, and every other key is typed and then offered to the completion
 * step.
 */
#include "app/desktop/CommandPrompt.h"

#include "interpreter/Completion.h"
#include "interpreter/Dispatch.h"
#include "interpreter/Session.h"

namespace malvory {

void CommandPrompt::OnChar(wchar_t character)
{
    Window* window = GetWindow();
    if (!window)
        return;
    const std::wstring text = Text();
    // An empty line runs nothing, but Enter still gives the focus back to the window.
    if (character == kCharEnter) {
        if (!text.empty()) {
            // The prompt is emptied before the command runs, and the window repaints as soon as it
            // returns.
            SetText(L"");
            ExecuteCommand(m_configuration, m_session, m_loader, m_host, text);
            window->UpdateNow();
        }
        window->SetFocus();
        return;
    }
    if (character == kCharTab) {
        const std::wstring* chosen = nullptr;
        // With text typed, Tab takes the pending completion; on an empty prompt it recalls the
        // last command. In any other case Tab falls through and is typed like any other character.
        if (!m_session.completion.empty() && !text.empty())
            chosen = &m_session.completion;
        else if (!m_session.lastCommand.empty() && text.empty())
            chosen = &m_session.lastCommand;
        if (chosen) {
            SetText(*chosen);
            window->UpdateNow();
            window->SetFocus();
            MoveCaretToEnd();
            return;
        }
    }
    EditControl::OnChar(character);
    // Completion is asked for the text as it stands after the edit control has applied the
    // character.
    SuggestCompletion(m_configuration, m_session, m_host, Text());
}

} // namespace malvory
