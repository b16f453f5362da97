/*
 * Selections live in one process-wide map keyed by selection, so the window arguments are ignored
 * and any window reads what another set.
 */
#include "platform/null/NullClipboard.h"

#include "platform/Clipboard.h"

#include <map>

namespace malvory {

namespace {

std::map<Selection, std::wstring>& Owned()
{
    static std::map<Selection, std::wstring> owned;
    return owned;
}

} // namespace

void SetSelectionText(Window&, Selection selection, const std::wstring& text)
{
    Owned()[selection] = text;
}

std::optional<std::wstring> ReadSelectionText(Window&, Selection selection)
{
    // A selection that was never set reads as nullopt, not as empty text.
    auto it = Owned().find(selection);
    if (it == Owned().end())
        return std::nullopt;
    return it->second;
}

void NullClipboard::Reset()
{
    Owned().clear();
}

} // namespace malvory
