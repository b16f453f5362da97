#pragma once

#include <string_view>

namespace malvory {

// Writes one line, followed by a line break, to the system's debug output: standard error on Linux, the
// debugger's output on Windows. For the few diagnostic lines the program must print; there is no log.
void DebugTrace(std::string_view line);

} // namespace malvory
