#include "app/DesktopFrontEnd.h"

#include "app/ConsoleFrontEnd.h"
#include "app/MalvoryApp.h"
#include "app/VoiceInput.h"
#include "config/LearnBase.h"
#include "config/SettingsStore.h"
#include "platform/EventLoop.h"

#include <cstdio>

namespace malvory {

int RunDesktop(int, char**)
{
    if (!EventLoop::Open()) {
        std::fputs("malvory: no X display (DISPLAY is unset or unreachable); running in console mode\n", stderr);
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
