#include "app/ConsoleFrontEnd.h"
#include "app/DesktopFrontEnd.h"
#include "app/Version.h"

#include <cstdio>
#include <cstring>

namespace {

void PrintUsage()
{
    std::puts("Usage: malvory [--console] [--help] [--version]\n"
              "\n"
              "A desktop command assistant. Without options it opens its window.\n"
              "  --console   read commands from standard input, one per line, and print every reply\n"
              "  --help      show this text\n"
              "  --version   show the version\n"
              "\n"
              "The configuration is read from conf/xConfig.xcfg beside the executable.");
}

} // namespace

int main(int argc, char** argv)
{
    bool console = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--console") == 0) {
            console = true;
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
    return console ? malvory::RunConsole() : malvory::RunDesktop(argc, argv);
}
