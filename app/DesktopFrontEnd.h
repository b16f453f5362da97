#pragma once

namespace malvory {

// Runs the desktop front end until the terminal window closes; returns the process exit code.
int RunDesktop();

} // namespace malvory
