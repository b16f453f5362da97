/*
 * Records each drawing call as a PaintCall, with its rectangle moved by the current origin. Clips
 * are tracked on a stack so that each clip entry shows the clip left in force. Nothing is drawn.
 */
#include "platform/null/NullPainter.h"

#include "platform/Font.h"
#include "platform/Image.h"

namespace malvory {

void NullPainter::FillRect(Rect rect, Colour colour)
{
    m_calls.push_back({PaintCall::Kind::Fill, Placed(rect), colour, {}});
}

void ForgetImage(const Image&) {}

void NullPainter::DrawImage(const Image& image, Point topLeft)
{
    m_calls.push_back(
        {PaintCall::Kind::Image, Placed(Rect::FromSize(topLeft.x, topLeft.y, image.width, image.height)), {}, {}});
}

void NullPainter::DrawTextRun(Point topLeft, std::wstring_view text, const Font& font, Colour colour)
{
    // The text's cells by the fixed metrics: MeasureText gives the width and the font's height
    // gives the height.
    const Rect cells = Rect::FromSize(topLeft.x, topLeft.y, MeasureText(text, font), font.Height());
    m_calls.push_back({PaintCall::Kind::Text, Placed(cells), colour, std::wstring(text)});
}

int NullPainter::TextWidth(std::wstring_view text, const Font& font)
{
    return MeasureText(text, font);
}

void NullPainter::PushClip(Rect rect)
{
    m_calls.push_back({PaintCall::Kind::Clip, m_clips.Push(Placed(rect)), {}, {}});
}

void NullPainter::PopClip()
{
    const Rect clip = m_clips.Pop();
    // Back at the bottom, every-point clip, the record is ClearClip with no rectangle; otherwise
    // it is a Clip with the rectangle Pop returned.
    if (m_clips.IsWholeWindow())
        m_calls.push_back({PaintCall::Kind::ClearClip, {}, {}, {}});
    else
        m_calls.push_back({PaintCall::Kind::Clip, clip, {}, {}});
}

} // namespace malvory
