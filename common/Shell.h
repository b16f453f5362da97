#pragma once

#include <string>
#include <string_view>

namespace malvory {

// What came of an open: the target started, or why the system's shell could not start it.
enum class ShellOutcome {
    Started,
    OutOfResources,
    FileNotFound,
    PathNotFound,
    AccessDenied,
    OutOfMemory,
    BadFormat,
    SharingViolation,
    IncompleteAssociation,
    DdeTimedOut,
    DdeFailed,
    DdeBusy,
    NoAssociation,
    LibraryNotFound,
    // The shell failed and gave a reason it does not document.
    Unknown,
};

// The shell's "open" action as the logic sees it; a front end's host hands out the platform's implementation,
// tests a recorder.
class Shell {
public:
    virtual ~Shell() = default;
    // Opens a program with parameters, or a document, folder or address with its default handler.
    virtual ShellOutcome Open(const std::wstring& file, const std::wstring& parameters) = 0;
    // Opens the system's command prompt window; the outcome is not reported.
    virtual void OpenCommandPrompt() = 0;
    // Opens `text` with `insertion` in place of every `placeholder`. Where the text is a program with its
    // arguments, the insertion stays inside the argument that holds the placeholder, whatever spaces or
    // quotes it carries. By default the filled text is opened as a file with no parameters.
    virtual ShellOutcome OpenWithInsertion(const std::wstring& text, const std::wstring& placeholder,
                                           const std::wstring& insertion);
};

// True when the text starts with an address scheme of two or more characters and ":" ("https:", "mailto:");
// "C:" is a drive, not an address.
bool IsAddress(std::wstring_view text);

} // namespace malvory
