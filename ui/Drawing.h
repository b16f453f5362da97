#pragma once

#include "common/Colour.h"
#include "platform/Geometry.h"

#include <optional>
#include <string_view>

namespace malvory {

class Font;
class Painter;

enum TextFormat : unsigned {
    kTextLeft = 0,
    kTextCentre = 1,     // each line centred horizontally
    kTextVCentre = 2,    // with kTextSingleLine: the line centred vertically
    kTextSingleLine = 4, // line breaks are not honoured
    kTextWordBreak = 8,  // lines wrap at spaces to fit the width
};

// A one-pixel frame inside the rectangle.
void DrawFrame(Painter& painter, Rect rect, Colour colour);

// Lays the text out in the rectangle and clips it there, within the caller's clip, which it leaves as it found
// it; with a cell background every line's cell is filled first, so the background shows around and between the
// cells.
void DrawText(Painter& painter, Rect rect, std::wstring_view text, const Font& font, Colour colour, unsigned format,
              std::optional<Colour> cellBackground = std::nullopt);

} // namespace malvory
