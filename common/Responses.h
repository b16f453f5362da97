#pragma once

#include <functional>
#include <string>

namespace malvory {

// The logic shows replies and hands over unknown phrases only through these; a front end binds them.
// Unbound, ShowResponse and OfferToLearn do nothing.
using ResponseHandler = std::function<void(const std::wstring& text)>;

void BindShowResponse(ResponseHandler handler);
void BindOfferToLearn(ResponseHandler handler);

// Replaces the response line and repaints the terminal at once.
void ShowResponse(const std::wstring& text);
// Opens the learning window for the phrase and returns without waiting for the user.
void OfferToLearn(const std::wstring& phrase);

} // namespace malvory
