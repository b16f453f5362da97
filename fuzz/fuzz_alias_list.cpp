// Verb-list values and alias names with their «name(a!b)» arguments.
#include "FuzzInput.h"
#include "config/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    using namespace malvory;
    const std::wstring value = fuzz::Text(fuzz::Bytes(data, size));
    (void)ExpandAliasList(value);
    (void)SplitNameAndArguments(value);
    return 0;
}
