#pragma once

#include <string>

namespace malvory {

// The shell's "open" action as the logic sees it; a front end's host hands out the platform's implementation,
// tests a recorder. Codes follow the shell's convention: above 32 is success, else an error code.
class Shell {
public:
    virtual ~Shell() = default;
    // Opens a program with parameters, or a document, folder or address with its default handler.
    virtual int Open(const std::wstring& file, const std::wstring& parameters) = 0;
    // Opens the system's command prompt window; the outcome is not reported.
    virtual void OpenCommandPrompt() = 0;
};

} // namespace malvory
