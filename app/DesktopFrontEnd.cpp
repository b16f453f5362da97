#include "app/DesktopFrontEnd.h"

#include "app/ConsoleFrontEnd.h"
#include "app/MalvoryApp.h"
#include "app/VoiceInput.h"
#include "common/Text.h"
#include "config/LearnBase.h"
#include "config/SettingsStore.h"
#include "platform/EventLoop.h"

#include <cstdio>
#include <string>

namespace malvory {

int RunDesktop(int, char**)
{
    if (auto opened = EventLoop::Open(); !opened) {
        const std::string reason = EncodeUtf8(opened.error().message);
        std::fprintf(stderr, "malvory: %s; running in console mode\n", reason.c_str());
        return RunConsole();
    }
    // Whatever ends the session, a learned command being written is finished first.
    EventLoop::SetConnectionLostHandler([] { WaitForLearnedCommands(); });
    InstallVoiceInput();
    int code = 0;
    {
        CMalvoryApp app(TheSettings());
        if (app.InitInstance())
            code = app.Run();
        // Nothing is saved at exit, but a learned command being written is finished.
        WaitForLearnedCommands();
        code = app.ExitInstance(code);
    }
    EventLoop::Close();
    return code;
}

} // namespace malvory
