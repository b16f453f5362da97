#pragma once

#include "app/Startup.h"

namespace malvory {

struct ConfigPaths;

// Runs the desktop front end over the prepared paths until the terminal window closes (the console front end
// where there is no display); returns the process exit code.
int RunDesktop(const ConfigPaths& paths, Placement placement);

} // namespace malvory
