#pragma once

#include "common/Shell.h"

#include <chrono>
#include <string>
#include <vector>

namespace malvory {

// The desktop's "open" action. Programs start detached with their parameters split by shell quoting
// (nothing is expanded, no shell runs); documents, folders and addresses go to the default handler.
class PlatformShell final : public Shell {
public:
    // How long Open waits for the default handler's verdict before taking its silence as success.
    explicit PlatformShell(std::chrono::milliseconds handlerWait = std::chrono::seconds(2));

    // Started once the target has started; otherwise why it could not start.
    ShellOutcome Open(const std::wstring& file, const std::wstring& parameters) override;
    // Starts the desktop's terminal emulator; a failure is not reported.
    void OpenCommandPrompt() override;
    // An address is filled and opened. Otherwise the text is split into a program line first and its program
    // resolved as configured (a bare name on PATH alone); the insertion stays inside its word and never forms
    // a path: where it would name the target itself and holds a folder (or drive) separator, nothing opens
    // (FileNotFound).
    ShellOutcome OpenWithInsertion(const std::wstring& text, const std::wstring& placeholder,
                                   const std::wstring& insertion) override;

private:
    // `programLine` is the file text as a program and its arguments, used when the text names nothing.
    ShellOutcome OpenTarget(const std::wstring& file, const std::vector<std::wstring>& parameters,
                            const std::vector<std::wstring>& programLine);

    std::chrono::milliseconds m_handlerWait;
};

} // namespace malvory
