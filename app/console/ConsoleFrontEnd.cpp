#include "app/console/ConsoleFrontEnd.h"

#include "app/Startup.h"
#include "common/CommandHost.h"
#include "common/Text.h"
#include "config/ConfigPaths.h"
#include "config/Configuration.h"
#include "config/LearnBase.h"
#include "config/Settings.h"
#include "interpreter/Dispatch.h"
#include "interpreter/Reload.h"
#include "interpreter/Session.h"
#include "platform/PlatformShell.h"
#include "platform/Process.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace malvory {

namespace {

void PrintLine(std::FILE* stream, const std::wstring& text)
{
    std::string bytes = EncodeUtf8(text);
    bytes.push_back('\n');
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fflush(stream);
}

// Every reply on a line of its own; the console has no learning window, so an unknown alias gets its reply
// only, and no prompt.
class ConsoleHost final : public CommandHost {
public:
    void ReplaceResponseLine(const std::wstring& text) override { PrintLine(stdout, text); }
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
        PrintLine(stderr, std::wstring(kSettingsNotFoundText));
    ReturnFreedMemory();

    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Bytes that are not UTF-8 become U+FFFD instead of cutting the line.
        ExecuteCommand(configuration, session, loader, host, DecodeUtf8Lenient(line));
    }
    WaitForLearnedCommands();
    return 0;
}

} // namespace malvory
