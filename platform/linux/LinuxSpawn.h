#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace malvory {

// What the caller learns about a detached start within its wait.
struct SpawnOutcome {
    enum class Kind { Running, Failed, Exited };
    Kind kind = Kind::Running;
    int value = 0; // errno of the failed start, or the wait status of an exit.
};

enum class SpawnWatch { StartOnly, Exit };

// Starts the program at `path` with `arguments` (argument 0 included) in its own session, standard streams
// on /dev/null, re-parented so that the caller never holds a child. Waits at most `wait` for the start's
// verdict, and with SpawnWatch::Exit also for the program's exit; silence past the wait means Running.
SpawnOutcome SpawnDetached(const std::string& path, const std::vector<std::string>& arguments, SpawnWatch watch,
                           std::chrono::milliseconds wait);

} // namespace malvory
