#pragma once

#include "common/Colour.h"
#include "platform/ClipStack.h"
#include "platform/Geometry.h"
#include "platform/Painter.h"

#include <climits>
#include <string>
#include <vector>

namespace malvory {

// One call the null painter received, in the painted window's coordinates (the origin already applied).
struct PaintCall {
    enum class Kind { Fill, Image, Text, Clip, ClearClip };
    Kind kind = Kind::Fill;
    // Fill: the rectangle. Image and Text: the area drawn (a text run's cells by the fixed metrics). Clip: the clip
    // in force after a push or pop; ClearClip: none is left but the window's.
    Rect rect;
    Colour colour;
    std::wstring text;
};

// Paints nothing and keeps every call, so that a test can read what a window drew and where.
class NullPainter final : public Painter {
public:
    void FillRect(Rect rect, Colour colour) override;
    void DrawImage(const Image& image, Point topLeft) override;
    void DrawTextRun(Point topLeft, std::wstring_view text, const Font& font, Colour colour) override;
    int TextWidth(std::wstring_view text, const Font& font) override;
    void SetOrigin(Point origin) override { m_origin = origin; }
    void PushClip(Rect rect) override;
    void PopClip() override;

    const std::vector<PaintCall>& Calls() const { return m_calls; }

private:
    Rect Placed(Rect rect) const { return rect.Offset(m_origin.x, m_origin.y); }

    Point m_origin;
    // The window's size is not known here: the bottom clip holds every point.
    ClipStack m_clips{{INT_MIN, INT_MIN, INT_MAX, INT_MAX}};
    std::vector<PaintCall> m_calls;
};

} // namespace malvory
