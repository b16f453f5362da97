#include "common/Responses.h"

#include <utility>

namespace malvory {

namespace {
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

void ShowResponse(const std::wstring& text)
{
    if (ShowHandler())
        ShowHandler()(text);
}

void OfferToLearn(const std::wstring& phrase)
{
    if (LearnHandler())
        LearnHandler()(phrase);
}

} // namespace malvory
