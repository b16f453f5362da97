// A whole load over an in-memory configuration folder: the input is the main file and up to three more
// files (a.xcfg, b.xcfg and the learned base), separated by NUL bytes; it is loaded twice, as a reload would.
#include "FuzzInput.h"
#include "config/ConfigFiles.h"
#include "config/Settings.h"
#include "config/SettingsStore.h"
#include "support/MemoryFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    using namespace malvory;
    auto parts = fuzz::Parts(fuzz::Bytes(data, size), '\0', 4);
    const wchar_t* names[] = {L"xConfig.xcfg", L"a.xcfg", L"b.xcfg", L"xConfig.learnbase.xcfg"};
    test::MemoryFiles files;
    for (size_t i = 0; i < parts.size(); ++i)
        files.files[std::wstring(L"/f/conf/") + names[i]] = std::string(parts[i]);
    SettingsStore settings;
    LocateConfigFiles(settings, L"/f/malvory");
    LoadConfiguration(settings, files);
    LoadConfiguration(settings, files);
    return 0;
}
