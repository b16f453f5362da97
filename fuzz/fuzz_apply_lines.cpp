// Logical lines applied to the settings, one per input line.
#include "FuzzInput.h"
#include "config/Configuration.h"
#include "config/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    using namespace malvory;
    std::vector<std::wstring> lines;
    for (auto part : fuzz::Parts(fuzz::Bytes(data, size), '\n', 4096))
        lines.push_back(fuzz::Text(part));
    Configuration settings;
    ApplyConfigLines(settings, lines);
    return 0;
}
