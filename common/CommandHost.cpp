#include "common/CommandHost.h"

#include "common/TextCodec.h"

namespace malvory {

// The response line holds a few lines; a text far longer cannot be seen, and drawn whole it would overflow
// a request to the window system.
std::wstring ShortenForDisplay(const std::wstring& text)
{
    if (text.size() <= kMaxShownCharacters)
        return text;
    std::size_t cut = kMaxShownCharacters;
    // Never half a surrogate pair where characters are UTF-16.
    if (IsHighSurrogate(static_cast<char32_t>(text[cut - 1])))
        --cut;
    return text.substr(0, cut) + L"…";
}

} // namespace malvory
