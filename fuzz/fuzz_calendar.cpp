// The calendar matcher on any line, at an instant taken from the input.
#include "FuzzInput.h"
#include "calendar/CalendarPhrasing.h"
#include "calendar/CalendarQuery.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    using namespace malvory;
    // Inputs shorter than four bytes run at instant 0 and are read whole as the line.
    std::int32_t instant = 0;
    if (size >= sizeof instant) {
        // The first four bytes become the instant in host byte order. memcpy avoids an unaligned
        // read, and the rest of the input becomes the line.
        std::memcpy(&instant, data, sizeof instant);
        data += sizeof instant;
        size -= sizeof instant;
    }
    // Filled by the matcher. Only the absence of crashes is checked, not the answer.
    std::wstring answer;
    const std::wstring line = fuzz::Text(fuzz::Bytes(data, size));
    (void)MatchCalendarQuestion(line, answer, static_cast<std::time_t>(instant));
    (void)ComposeCalendarAnswer(0, line, static_cast<std::time_t>(instant));
    return 0;
}
