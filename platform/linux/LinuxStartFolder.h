#pragma once

namespace malvory {

// The folder that was current before MoveWorkingFolder, for programs started through the shell; null when
// the working folder was never moved. Set once at start-up, before any program is started.
const char* StartFolder();

} // namespace malvory
