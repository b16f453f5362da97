#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace malvory {

// How a child process run ended.
struct ChildOutcome {
    enum class Kind { Exited, NotStarted, TimedOut };
    Kind kind = Kind::NotStarted;
    // The exit status (128 + signal number when killed by a signal), or errno when the start failed.
    int value = 0;
};

// Runs a program as a child and waits for it, so that its output files are complete when Run returns.
class ChildProcessRunner {
public:
    virtual ~ChildProcessRunner() = default;
    // Starts `program` (a bare name is looked up on PATH) with `arguments` (argument 0 excluded), no shell,
    // in the current directory, with `input` on its standard input and its output discarded. Waits at most
    // `limit` for its exit; past that the child is killed and the outcome is TimedOut.
    virtual ChildOutcome Run(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& input, std::chrono::milliseconds limit) = 0;
};

// The system's way of running child processes, owned by the caller.
std::unique_ptr<ChildProcessRunner> CreateChildProcessRunner();

} // namespace malvory
