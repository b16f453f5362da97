#pragma once

#include <functional>
#include <string>

namespace malvory {

// The logic shows replies and hands over unknown phrases only through these; a front end binds them.
// Unbound, ShowResponse and OfferToLearn do nothing.
using ResponseHandler = std::function<void(const std::wstring& text)>;

void BindShowResponse(ResponseHandler handler);
void BindOfferToLearn(ResponseHandler handler);

// The text itself when it is short enough to show; else its start and "…".
std::wstring ShortenForDisplay(const std::wstring& text);
// Replaces the response line, shortened for display, and repaints the terminal at once.
void ShowResponse(const std::wstring& text);
// Opens the learning window for the phrase and returns without waiting for the user.
void OfferToLearn(const std::wstring& phrase);

// A recognised phrase replaces whatever was typed: the prompt is emptied before the phrase runs and gets
// the keyboard focus, repainted, after it. Unbound, both do nothing.
using PromptHandler = std::function<void()>;
void BindPromptHandlers(PromptHandler clear, PromptHandler focus);
void ClearPrompt();
void FocusPrompt();

} // namespace malvory
