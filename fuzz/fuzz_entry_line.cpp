// One logical line through the entry grammar; both readers must agree.
#include "FuzzInput.h"
#include "config/ConfigEntry.h"
#include "config/ConfigReader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    using namespace malvory;
    const std::wstring line = fuzz::Text(fuzz::Bytes(data, size));
    // Both parsers see the same decoded line. Any disagreement on whether it is an entry, or on
    // its key or value, aborts so that the fuzzer reports it.
    auto entry = ParseEntryLine(line);
    auto view = ParseEntryLineView(line);
    if (entry.has_value() != view.has_value())
        std::abort();
    if (entry && (entry->first != view->key || entry->second != view->value))
        std::abort();
    // The parity of the input size chooses whether a comment starts open, so both states get
    // exercised.
    bool open = size % 2 == 0;
    (void)StripComments(line, open);
    return 0;
}
