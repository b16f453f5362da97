// A whole load over an in-memory configuration folder: the input is the main file and up to three more
// files (a.xcfg, b.xcfg and the learned base), separated by NUL bytes; it is loaded twice, as a reload would.
#include "FuzzInput.h"
#include "config/ConfigPaths.h"
#include "config/Configuration.h"
#include "config/Settings.h"
#include "support/MemoryFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    using namespace malvory;
    auto parts = fuzz::Parts(fuzz::Bytes(data, size), '\0', 4);
    const wchar_t* names[] = {L"xConfig.xcfg", L"a.xcfg", L"b.xcfg", L"xConfig.learnbase.xcfg"};
    test::MemoryFiles files;
    for (size_t i = 0; i < parts.size(); ++i)
        files.files[std::wstring(L"/f/conf/") + names[i]] = std::string(parts[i]);
    Configuration settings;
    ConfigPaths paths;
    LocateConfigFiles(paths, L"/f/malvory");
    ConfigLoader loader(settings, paths, files);
    loader.Load();
    loader.Load();
    return 0;
}
