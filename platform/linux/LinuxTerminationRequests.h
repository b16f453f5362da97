#pragma once

namespace malvory {

// Readable while a termination request waits for TakeTerminationRequest (platform/TerminationRequests.h), so
// that an event loop can sleep on it; -1 before CatchTerminationRequests.
int TerminationRequestFd();

} // namespace malvory
