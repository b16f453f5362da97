#pragma once

#include "common/Colour.h"
#include "platform/Geometry.h"

#include <optional>
#include <string_view>

namespace malvory {

class Font;
struct Image;

enum TextFormat : unsigned {
    kTextLeft = 0,
    kTextCentre = 1,     // each line centred horizontally
    kTextVCentre = 2,    // with kTextSingleLine: the line centred vertically
    kTextSingleLine = 4, // line breaks are not honoured
    kTextWordBreak = 8,  // lines wrap at spaces to fit the width
};

// Draws into a window's back buffer; the backend copies the buffer to the screen once per paint.
// Coordinates are relative to the current origin; drawing is clipped to the window and the current clip.
class Painter {
public:
    virtual ~Painter() = default;

    virtual void FillRect(Rect rect, Colour colour) = 0;
    virtual void DrawImage(const Image& image, Point topLeft) = 0;
    // One line of text with its cell's top-left corner at the point; the background stays as it is.
    virtual void DrawTextRun(Point topLeft, std::wstring_view text, const Font& font, Colour colour) = 0;
    virtual int TextWidth(std::wstring_view text, const Font& font) = 0;
    virtual void SetOrigin(Point origin) = 0;
    // Limits drawing to the rectangle (in current coordinates) until ClearClip.
    virtual void SetClip(Rect rect) = 0;
    virtual void ClearClip() = 0;

    // A one-pixel frame inside the rectangle.
    void DrawFrame(Rect rect, Colour colour);
    // Lays the text out in the rectangle and clips it there; with a cell background every line's cell is filled
    // first, so the background shows around and between the cells.
    void DrawText(Rect rect, std::wstring_view text, const Font& font, Colour colour, unsigned format,
                  std::optional<Colour> cellBackground = std::nullopt);
};

// The window system may keep its own copy of a picture once drawn; this lets it go before the pixels do.
void ForgetImage(const Image& image);

} // namespace malvory
