#pragma once

#include <string>

namespace malvory::test {

// Collects the lines the program writes to the system's debug output (DebugTrace) from construction until
// Text() is called: standard error on Linux, the debugger's output on Windows. One capture at a time.
class DebugCapture {
public:
    DebugCapture();
    ~DebugCapture();
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

    // Everything written so far, as UTF-8 with its line breaks; ends the capture.
    std::string Text();

private:
    bool m_open = true;
};

} // namespace malvory::test
