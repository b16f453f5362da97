#include "platform/TerminationRequests.h"

namespace malvory {

// FIXME: the console twin (malvory-console.exe) showing its window still ends at once on Ctrl+C or when its
// console closes; a console control handler would have to keep the request and wake the window loop.
void CatchTerminationRequests() {}

void ReleaseTerminationRequests() {}

bool TakeTerminationRequest()
{
    return false;
}

} // namespace malvory
