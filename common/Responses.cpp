#include "common/Responses.h"

#include <utility>

namespace malvory {

namespace {

// The response line holds a few lines; a text far longer cannot be seen, and drawn whole it would overflow
// a request to the window system.
constexpr std::size_t kMaxShownCharacters = 500;

ResponseHandler& ShowHandler()
{
    static ResponseHandler handler;
    return handler;
}
ResponseHandler& LearnHandler()
{
    static ResponseHandler handler;
    return handler;
}
struct PromptHandlers {
    PromptHandler clear;
    PromptHandler focus;
};
PromptHandlers& Prompt()
{
    static PromptHandlers handlers;
    return handlers;
}
} // namespace

void BindPromptHandlers(PromptHandler clear, PromptHandler focus)
{
    Prompt() = {std::move(clear), std::move(focus)};
}

void ClearPrompt()
{
    if (Prompt().clear)
        Prompt().clear();
}

void FocusPrompt()
{
    if (Prompt().focus)
        Prompt().focus();
}

void BindShowResponse(ResponseHandler handler)
{
    ShowHandler() = std::move(handler);
}

void BindOfferToLearn(ResponseHandler handler)
{
    LearnHandler() = std::move(handler);
}

std::wstring ShortenForDisplay(const std::wstring& text)
{
    if (text.size() <= kMaxShownCharacters)
        return text;
    std::size_t cut = kMaxShownCharacters;
    // Never half a surrogate pair where characters are UTF-16.
    if (cut > 0 && text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF)
        --cut;
    return text.substr(0, cut) + L"…";
}

void ShowResponse(const std::wstring& text)
{
    if (ShowHandler())
        ShowHandler()(ShortenForDisplay(text));
}

void OfferToLearn(const std::wstring& phrase)
{
    if (LearnHandler())
        LearnHandler()(phrase);
}

} // namespace malvory
