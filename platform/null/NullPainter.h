#pragma once

#include "common/Colour.h"
#include "platform/Geometry.h"
#include "platform/Painter.h"

#include <string>
#include <vector>

namespace malvory {

// One call the null painter received, in the painted window's coordinates (the origin already applied).
struct PaintCall {
    enum class Kind { Fill, Image, Text, Clip, ClearClip };
    Kind kind = Kind::Fill;
    // Fill: the rectangle. Image and Text: the area drawn (a text run's cells by the fixed metrics). Clip: the clip.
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
    void SetClip(Rect rect) override;
    void ClearClip() override;

    const std::vector<PaintCall>& Calls() const { return m_calls; }

private:
    Rect Placed(Rect rect) const { return rect.Offset(m_origin.x, m_origin.y); }

    Point m_origin;
    std::vector<PaintCall> m_calls;
};

} // namespace malvory
