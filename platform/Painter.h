#pragma once

#include "common/Colour.h"
#include "platform/Geometry.h"

#include <string_view>

namespace malvory {

class Font;
struct Image;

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
    // Limits drawing to the rectangle (in current coordinates) within the clip already set, until the matching
    // PopClip gives that clip back. Clips nest, so a drawing routine never undoes its caller's.
    virtual void PushClip(Rect rect) = 0;
    // Without a PushClip to match, the clip stays the whole window.
    virtual void PopClip() = 0;
};

// A clip for the life of one scope.
class ClipScope {
public:
    ClipScope(Painter& painter, Rect rect) : m_painter(painter) { m_painter.PushClip(rect); }
    ~ClipScope() { m_painter.PopClip(); }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

private:
    Painter& m_painter;
};

// The window system may keep its own copy of a picture once drawn; this lets it go before the pixels do.
void ForgetImage(const Image& image);

} // namespace malvory
