#include "app/DesktopFrontEnd.h"
#include "app/Startup.h"
#include "app/Version.h"
#include "app/console/ConsoleFrontEnd.h"
#include "config/ConfigPaths.h"
#include "platform/InstanceChannel.h"
#include "platform/StandardStreams.h"

#include <cstdio>
#include <cstring>
#include <optional>

namespace {

void PrintUsage()
{
    std::puts("Usage: malvory [--console | --record | --show] [--help] [--version]\n"
              "\n"
              "A desktop command assistant. Without options it opens its window.\n"
              "  --console   read commands from standard input, one per line, and print every reply\n"
              "  --record    start a voice command in the running window, or stop and run it (as Ctrl+KP*)\n"
              "  --show      bring the running window to the front\n"
              "  --help      show this text\n"
              "  --version   show the version\n"
              "\n"
              "The configuration is read from conf/xConfig.xcfg beside the executable, or, when there is no\n"
              "conf/ folder there (an installed program), from $XDG_CONFIG_HOME/malvory/ (~/.config/malvory/).");
}

// --record and --show: hand the message to the instance of this user that runs, if any. A portable copy runs
// every start on its own and so finds none, even when an installed program runs.
int SendToRunningInstance(malvory::InstanceMessage message)
{
    const bool installed = malvory::FindPlacement() == malvory::Placement::Installed;
    const std::wstring socket = installed ? malvory::InstanceSocketPath() : std::wstring();
    if (socket.empty() || !malvory::SendToInstance(socket, message)) {
        std::fputs("malvory: no running instance of Malvory for this user\n", stderr);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    bool console = false;
    std::optional<malvory::InstanceMessage> message;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--console") == 0) {
            console = true;
        } else if (std::strcmp(argv[i], "--record") == 0) {
            message = malvory::InstanceMessage::Record;
        } else if (std::strcmp(argv[i], "--show") == 0) {
            message = malvory::InstanceMessage::Show;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintUsage();
            return 0;
        } else if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Malvory %d.%d.%d build %d\n", MALVORY_VERSION_MAJOR, MALVORY_VERSION_MINOR,
                        MALVORY_VERSION_PATCH, MALVORY_VERSION_BUILD);
            return 0;
        } else {
            std::fprintf(stderr, "malvory: unknown option '%s' (see --help)\n", argv[i]);
            return 2;
        }
    }
    if (message)
        return SendToRunningInstance(*message);
    // Where the graphical program has no input of its own (started from a command prompt on Windows), the
    // console program serves instead.
    if (console && !malvory::HasConsoleModeInput(L"malvory: --console reads commands typed in a console only "
                                                 L"through malvory-console.exe; run: malvory-console.exe --console"))
        return 1;
    // The configuration is located (and, for an installed program, made from the sample) once, whichever front
    // end runs.
    malvory::ConfigPaths paths;
    const malvory::Placement placement = malvory::PrepareSettings(paths);
    return console ? malvory::RunConsole(paths) : malvory::RunDesktop(paths, placement);
}
