#pragma once

#include <cstddef>
#include <string>

namespace malvory {

class Shell;

// The most characters the response line shows; a longer text is cut there and ends with "…".
inline constexpr std::size_t kMaxShownCharacters = 500;

// The text itself when it is short enough to show on the response line; else its start and "…".
std::wstring ShortenForDisplay(const std::wstring& text);

// What the logic needs of the front end that runs it: the response line, the learning hand-over, the prompt
// and the system's shell. Each front end owns one and passes it in; tests pass a recorder.
class CommandHost {
public:
    virtual ~CommandHost() = default;

    // Replaces the response line, shortened for display, and repaints the terminal at once.
    void ShowResponse(const std::wstring& text) { ReplaceResponseLine(ShortenForDisplay(text)); }
    // Opens the learning window for the phrase and returns without waiting for the user.
    virtual void OfferToLearn(const std::wstring& phrase) = 0;
    // A recognised phrase replaces whatever was typed: the prompt is emptied before the phrase runs and gets
    // the keyboard focus, repainted, after it. A front end without a prompt does nothing.
    virtual void ClearPrompt() {}
    virtual void FocusPrompt() {}
    // Puts a phrase that the user may mean into the prompt, so that Enter runs it. A front end without a prompt
    // does nothing: the reply that offers the phrase is all it shows.
    virtual void OfferInPrompt(const std::wstring& /*phrase*/) {}
    // The shell's "open" action; it lives as long as the host.
    virtual Shell& SystemShell() = 0;

protected:
    // Shows the text, already short enough, as it is.
    virtual void ReplaceResponseLine(const std::wstring& text) = 0;
};

} // namespace malvory
