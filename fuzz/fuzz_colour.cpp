// Colour values: the reader never fails on any text.
#include "FuzzInput.h"
#include "config/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    using namespace malvory;
    (void)ParseColour(fuzz::Text(fuzz::Bytes(data, size)));
    return 0;
}
