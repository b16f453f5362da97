#pragma once

namespace malvory {

// The system's and the user's requests to end the program: SIGTERM, SIGHUP and SIGINT on Linux. On Windows
// none is caught yet: the functions do nothing and report no request.

// From now on a request no longer ends the program at once but is kept for TakeTerminationRequest. A request
// that the program's starter chose to ignore (nohup's SIGHUP) stays ignored.
void CatchTerminationRequests();

// Requests end the program at once again, as by default.
void ReleaseTerminationRequests();

// True once for all the requests caught since the last call; safe from any thread.
bool TakeTerminationRequest();

} // namespace malvory
