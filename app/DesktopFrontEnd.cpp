#include "app/DesktopFrontEnd.h"

#include "app/Startup.h"
#include "app/console/ConsoleFrontEnd.h"
#include "app/desktop/DesktopApp.h"
#include "app/desktop/TerminalWindow.h"
#include "app/desktop/VoiceInput.h"
#include "common/CommandHost.h"
#include "common/Text.h"
#include "config/ConfigPaths.h"
#include "config/Configuration.h"
#include "config/LearnBase.h"
#include "config/Settings.h"
#include "interpreter/Session.h"
#include "platform/EventLoop.h"
#include "platform/InstanceChannel.h"
#include "platform/PlatformShell.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace malvory {

namespace {

// The logic's view of the desktop: the terminal's response line, learning window and prompt, and the
// desktop's shell. Before the terminal exists and after it has gone, replies and hand-overs are dropped.
class DesktopHost final : public CommandHost {
public:
    void Attach(const DesktopApp* app) { m_app = app; }

    void ReplaceResponseLine(const std::wstring& text) override
    {
        if (TerminalWindow* terminal = Terminal())
            terminal->ShowResponse(text);
    }
    void OfferToLearn(const std::wstring& phrase) override
    {
        if (TerminalWindow* terminal = Terminal())
            terminal->OfferToLearn(phrase);
    }
    void ClearPrompt() override
    {
        if (TerminalWindow* terminal = Terminal())
            terminal->ClearPrompt();
    }
    void FocusPrompt() override
    {
        if (TerminalWindow* terminal = Terminal())
            terminal->FocusPrompt();
    }
    void OfferInPrompt(const std::wstring& phrase) override
    {
        if (TerminalWindow* terminal = Terminal())
            terminal->SetPromptText(phrase);
    }
    Shell& SystemShell() override { return m_shell; }

private:
    TerminalWindow* Terminal() const { return m_app ? m_app->Terminal() : nullptr; }

    const DesktopApp* m_app = nullptr;
    PlatformShell m_shell;
};

// What another start of the program asked for, carried out on the user-interface thread while the app lives.
class InstanceRequests {
public:
    InstanceChannel::Handler Handler()
    {
        return [target = m_target](InstanceMessage message) {
            EventLoop::Post([target, message] {
                DesktopApp* app = target->load();
                TerminalWindow* terminal = app ? app->Terminal() : nullptr;
                if (!terminal)
                    return;
                if (message == InstanceMessage::Record)
                    terminal->ToggleRecording();
                else
                    terminal->BringToFront();
            });
        };
    }
    void Attach(DesktopApp* app) { m_target->store(app); }

private:
    std::shared_ptr<std::atomic<DesktopApp*>> m_target = std::make_shared<std::atomic<DesktopApp*>>(nullptr);
};

} // namespace

int RunDesktop(const ConfigPaths& paths, Placement placement)
{
    Configuration configuration;
    if (auto opened = EventLoop::Open(); !opened) {
        const std::string reason = EncodeUtf8(opened.error().message);
        std::fprintf(stderr, "malvory: %s; running in console mode\n", reason.c_str());
        return RunConsole(paths);
    }
    // A request to end (SIGTERM and the like) ends the session as the close button does: a learned command
    // being written is finished, and the socket and the working folder go.
    EventLoop::SetTerminationHandler([] { EventLoop::Quit(0); });
    // An installed program runs once per user: a second start brings the first forward and ends.
    InstanceRequests requests;
    std::unique_ptr<InstanceChannel> channel;
    std::optional<PrivateWorkingFolder> workingFolder;
    if (placement == Placement::Installed) {
        const std::wstring socket = InstanceSocketPath();
        if (!socket.empty()) {
            InstanceClaim claim = ClaimInstance(socket, requests.Handler());
            if (claim.outcome == InstanceClaim::Outcome::AnotherRuns) {
                EventLoop::Close();
                SendToInstance(socket, InstanceMessage::Show);
                return 0;
            }
            channel = std::move(claim.channel);
        }
        workingFolder.emplace();
    }
    // Whatever ends the session, a learned command being written is finished first.
    EventLoop::SetConnectionLostHandler([] { WaitForLearnedCommands(); });
    int code = 0;
    {
        ConfigLoader loader(configuration, paths);
        Session session;
        DesktopHost host;
        VoiceInput voiceInput(configuration.recognition, configuration, session, loader, host);
        DesktopApp app(configuration, session, loader, host, &voiceInput.Handler());
        host.Attach(&app);
        requests.Attach(&app);
        if (app.Start())
            code = app.Run();
        requests.Attach(nullptr);
        // Nothing is saved at exit, but a learned command being written is finished.
        WaitForLearnedCommands();
        host.Attach(nullptr);
    }
    channel.reset();
    EventLoop::Close();
    return code;
}

} // namespace malvory
