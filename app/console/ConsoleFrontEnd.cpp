#include "app/console/ConsoleFrontEnd.h"

#include "app/Startup.h"
#include "common/CommandHost.h"
#include "config/ConfigPaths.h"
#include "config/Configuration.h"
#include "config/LearnBase.h"
#include "config/Settings.h"
#include "interpreter/Dispatch.h"
#include "interpreter/Reload.h"
#include "interpreter/Session.h"
#include "platform/PlatformShell.h"
#include "platform/Process.h"
#include "platform/StandardStreams.h"

#include <string>

namespace malvory {

namespace {

// Every reply on a line of its own; the console has no learning window, so an unknown alias gets its reply
// only, and no prompt.
class ConsoleHost final : public CommandHost {
public:
    void ReplaceResponseLine(const std::wstring& text) override { WriteStandardLine(StandardStream::Output, text); }
    void OfferToLearn(const std::wstring&) override {}
    Shell& SystemShell() override { return m_shell; }

private:
    PlatformShell m_shell;
};

} // namespace

int RunConsole(const ConfigPaths& paths)
{
    UseByteStreams();
    Configuration configuration;
    ConfigLoader loader(configuration, paths);
    Session session;
    ConsoleHost host;
    if (!loader.Load())
        WriteStandardLine(StandardStream::Error, std::wstring(kSettingsNotFoundText));
    ReturnFreedMemory();

    while (const auto line = ReadStandardLine())
        ExecuteCommand(configuration, session, loader, host, *line);
    WaitForLearnedCommands();
    return 0;
}

} // namespace malvory
