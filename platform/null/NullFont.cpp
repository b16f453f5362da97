/*
 * Every font is a NullFont, and a text's width is its character count times that font's fixed
 * character width.
 */
#include "platform/null/NullFont.h"

namespace malvory {

std::shared_ptr<Font> Font::Create(const FontRequest& request)
{
    return std::make_shared<NullFont>(request);
}

int MeasureText(std::wstring_view text, const Font& font)
{
    return static_cast<int>(text.size()) * static_cast<const NullFont&>(font).CharacterWidth();
}

} // namespace malvory
