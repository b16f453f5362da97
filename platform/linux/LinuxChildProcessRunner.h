#pragma once

#include "platform/ChildProcess.h"

namespace malvory {

// posix_spawn with an argument vector: no shell ever reads the arguments or the input; the output comes
// through a pipe. The exit is learnt from a pipe that only the child holds open, so the wait sleeps until
// the exit, output or the limit.
class LinuxChildProcessRunner final : public ChildProcessRunner {
public:
    ChildOutcome Run(const std::string& program, const std::vector<std::string>& arguments, const std::string& input,
                     std::chrono::milliseconds limit, std::size_t outputLimit) override;
};

} // namespace malvory
