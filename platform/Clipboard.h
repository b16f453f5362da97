#pragma once

#include <optional>
#include <string>

namespace malvory {

class Window;

enum class Selection { Clipboard, Primary };

// Offers the text to other programs as the selection's owner until someone else takes it.
void SetSelectionText(Window& owner, Selection selection, const std::wstring& text);
// The selection's current text; nothing when nobody owns it or the owner does not answer in time.
std::optional<std::wstring> ReadSelectionText(Window& requestor, Selection selection);

} // namespace malvory
