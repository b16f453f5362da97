#pragma once

#include "platform/ChildProcess.h"

namespace malvory {

// CreateProcessW without a window, the arguments quoted for the child's C runtime, the input and the output
// on pipes. An outcome's value is the child's exit code, or the Win32 error of a failed start.
class WindowsChildProcessRunner final : public ChildProcessRunner {
public:
    ChildOutcome Run(const std::string& program, const std::vector<std::string>& arguments, const std::string& input,
                     std::chrono::milliseconds limit, std::size_t outputLimit) override;
};

// One argument as CommandLineToArgvW and the C runtime read it back: quoted when it holds white space or
// a quote (or is empty), with the backslashes before a quote doubled.
std::wstring QuoteWindowsArgument(const std::wstring& argument);

} // namespace malvory
