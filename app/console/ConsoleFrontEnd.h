#pragma once

namespace malvory {

struct ConfigPaths;

// Reads the configuration the prepared paths name, then lines from standard input, and handles each like
// Enter in the prompt; every reply goes to standard output on a line of its own. Returns the process exit code
// at the end of input.
int RunConsole(const ConfigPaths& paths);

} // namespace malvory
