#include "app/DesktopFrontEnd.h"

#include "app/ConsoleFrontEnd.h"
#include "app/MalvoryApp.h"
#include "app/MalvoryView.h"
#include "app/VoiceInput.h"
#include "common/CommandHost.h"
#include "config/LearnBase.h"
#include "config/SettingsStore.h"
#include "platform/EventLoop.h"
#include "platform/PlatformShell.h"

#include <cstdio>

namespace malvory {

namespace {

// The logic's view of the desktop: the terminal's response line, learning window and prompt, and the
// desktop's shell. Before the terminal exists and after it has gone, replies and hand-overs are dropped.
class DesktopHost final : public CommandHost {
public:
    void Attach(const CMalvoryApp* app) { m_app = app; }

    void ReplaceResponseLine(const std::wstring& text) override
    {
        if (CMalvoryView* terminal = Terminal())
            terminal->ShowResponse(text);
    }
    void OfferToLearn(const std::wstring& phrase) override
    {
        if (CMalvoryView* terminal = Terminal())
            terminal->OfferToLearn(phrase);
    }
    void ClearPrompt() override
    {
        if (CMalvoryView* terminal = Terminal())
            terminal->ClearPrompt();
    }
    void FocusPrompt() override
    {
        if (CMalvoryView* terminal = Terminal())
            terminal->FocusPrompt();
    }
    Shell& SystemShell() override { return m_shell; }

private:
    CMalvoryView* Terminal() const { return m_app ? m_app->Terminal() : nullptr; }

    const CMalvoryApp* m_app = nullptr;
    PlatformShell m_shell;
};

} // namespace

int RunDesktop(int, char**)
{
    if (!EventLoop::Open()) {
        std::fputs("malvory: no X display (DISPLAY is unset or unreachable); running in console mode\n", stderr);
        return RunConsole();
    }
    // Whatever ends the session, a learned command being written is finished first.
    EventLoop::SetConnectionLostHandler([] { WaitForLearnedCommands(); });
    int code = 0;
    {
        DesktopHost host;
        VoiceInput voiceInput(TheSettings(), host);
        CMalvoryApp app(TheSettings(), host, &voiceInput.Handler());
        host.Attach(&app);
        if (app.InitInstance())
            code = app.Run();
        // Nothing is saved at exit, but a learned command being written is finished.
        WaitForLearnedCommands();
        code = app.ExitInstance(code);
        host.Attach(nullptr);
    }
    EventLoop::Close();
    return code;
}

} // namespace malvory
