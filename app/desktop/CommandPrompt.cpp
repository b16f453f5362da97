#include "app/desktop/CommandPrompt.h"

#include "config/SettingsStore.h"
#include "interpreter/Completion.h"
#include "interpreter/Dispatch.h"

namespace malvory {

void CommandPrompt::OnChar(wchar_t character)
{
    Window* window = GetWindow();
    if (!window)
        return;
    const std::wstring text = Text();
    if (character == kCharEnter) {
        if (!text.empty()) {
            SetText(L"");
            ExecuteCommand(m_settings, m_host, text);
            window->UpdateNow();
        }
        window->SetFocus();
        return;
    }
    if (character == kCharTab) {
        const std::wstring* chosen = nullptr;
        if (!m_settings.completion.empty() && !text.empty())
            chosen = &m_settings.completion;
        else if (!m_settings.lastCommand.empty() && text.empty())
            chosen = &m_settings.lastCommand;
        if (chosen) {
            SetText(*chosen);
            window->UpdateNow();
            window->SetFocus();
            MoveCaretToEnd();
            return;
        }
    }
    EditControl::OnChar(character);
    SuggestCompletion(m_settings, m_host, Text());
}

} // namespace malvory
