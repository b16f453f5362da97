#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace malvory {

// How a child process run ended.
struct ChildOutcome {
    enum class Kind { Exited, NotStarted, TimedOut, OutputTooLarge };
    Kind kind = Kind::NotStarted;
    // The exit status (128 + signal number when killed by a signal), or errno when the start failed.
    int value = 0;
    // What the child wrote on its standard output: all of it when it exited, the first outputLimit + 1
    // bytes when it wrote more.
    std::string output{};
};

// Runs a program as a child and waits for it, collecting its standard output.
class ChildProcessRunner {
public:
    virtual ~ChildProcessRunner() = default;
    // Starts `program` (a bare name is looked up on PATH) with `arguments` (argument 0 excluded), no shell,
    // in the current directory, with `input` on its standard input and its standard error discarded. Its
    // standard output is read through a pipe, never a file; once it passes `outputLimit` bytes the child is
    // killed and the outcome is OutputTooLarge. Waits at most `limit` for its exit; past that the child is
    // killed and the outcome is TimedOut.
    virtual ChildOutcome Run(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& input, std::chrono::milliseconds limit, std::size_t outputLimit) = 0;
};

// The system's way of running child processes, owned by the caller.
std::unique_ptr<ChildProcessRunner> CreateChildProcessRunner();

} // namespace malvory
