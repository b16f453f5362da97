/*
 * Gives the Painter a one-pixel frame and formatted text drawing. DrawText builds its lines
 * according to the format flags (one line, word-wrapped, or split at line breaks), clips to the
 * rectangle, then draws each line with an optional cell fill. It clears the clip when done.
 */
#include "platform/Painter.h"

#include "platform/Font.h"
#include "ui/TextLayout.h"

#include <string>
#include <vector>

namespace malvory {

void Painter::DrawFrame(Rect rect, Colour colour)
{
    if (rect.IsEmpty())
        return;
    // The four strips lie inside the rectangle and overlap at the corners; an empty rectangle
    // returns above, so no strip is drawn outside it.
    FillRect({rect.left, rect.top, rect.right, rect.top + 1}, colour);
    FillRect({rect.left, rect.bottom - 1, rect.right, rect.bottom}, colour);
    FillRect({rect.left, rect.top, rect.left + 1, rect.bottom}, colour);
    FillRect({rect.right - 1, rect.top, rect.right, rect.bottom}, colour);
}

void Painter::DrawText(Rect rect, std::wstring_view text, const Font& font, Colour colour, unsigned format,
                       std::optional<Colour> cellBackground)
{
    std::vector<std::wstring> lines;
    if (format & kTextSingleLine) {
        lines.emplace_back(text);
    } else if (format & kTextWordBreak) {
        lines = WrapText(text, rect.Width(), [&](std::wstring_view part) { return TextWidth(part, font); });
    } else {
        for (std::wstring_view line : SplitLines(text))
            lines.emplace_back(line);
    }
    const int lineHeight = font.Height();
    int y = rect.top;
    if ((format & kTextSingleLine) && (format & kTextVCentre))
        y = rect.top + (rect.Height() - lineHeight) / 2;

    SetClip(rect);
    for (const std::wstring& line : lines) {
        // Lines starting below the rectangle are neither measured nor drawn.
        if (y >= rect.bottom)
            break;
        const int width = TextWidth(line, font);
        // A line wider than the rectangle gets an x left of it when centred; the clip cuts both
        // sides.
        const int x = (format & kTextCentre) ? rect.left + (rect.Width() - width) / 2 : rect.left;
        // Empty lines get no cell fill.
        if (cellBackground && width > 0)
            FillRect({x, y, x + width, y + lineHeight}, *cellBackground);
        DrawTextRun({x, y}, line, font, colour);
        y += lineHeight;
    }
    ClearClip();
}

} // namespace malvory
