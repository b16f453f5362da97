// Commands against a configuration: the input is configuration lines, a NUL byte, then command lines.
// The shell records instead of starting anything; reloads read the same in-memory configuration.
#include "FuzzInput.h"
#include "config/ConfigPaths.h"
#include "config/Configuration.h"
#include "config/Settings.h"
#include "interpreter/Completion.h"
#include "interpreter/Dispatch.h"
#include "interpreter/Session.h"
#include "support/MemoryFiles.h"
#include "support/RecordingHost.h"

#include <ctime>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    using namespace malvory;
    auto parts = fuzz::Parts(fuzz::Bytes(data, size), '\0', 2);
    test::MemoryFiles files;
    files.files[L"/f/conf/xConfig.xcfg"] = std::string(parts[0]);
    Configuration settings;
    ConfigPaths paths;
    LocateConfigFiles(paths, L"/f/malvory");
    ConfigLoader loader(settings, paths, files);
    loader.Load();
    Session session;
    test::RecordingHost host;
    host.result = static_cast<ShellOutcome>(size % (static_cast<size_t>(ShellOutcome::Unknown) + 1));
    if (parts.size() < 2)
        return 0;
    for (auto line : fuzz::Parts(parts[1], '\n', 64)) {
        const std::wstring text = fuzz::Text(line);
        SuggestCompletion(settings, session, host, text);
        ExecuteCommand(settings, session, loader, host, text);
    }
    return 0;
}
