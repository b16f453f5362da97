#include "ui/Drawing.h"

#include "platform/Font.h"
#include "platform/Painter.h"
#include "ui/TextLayout.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace malvory {

void DrawFrame(Painter& painter, Rect rect, Colour colour)
{
    if (rect.IsEmpty())
        return;
    painter.FillRect({rect.left, rect.top, rect.right, rect.top + 1}, colour);
    painter.FillRect({rect.left, rect.bottom - 1, rect.right, rect.bottom}, colour);
    painter.FillRect({rect.left, rect.top, rect.left + 1, rect.bottom}, colour);
    painter.FillRect({rect.right - 1, rect.top, rect.right, rect.bottom}, colour);
}

namespace {

// The start of a line that reaches past `right` when drawn from `left`; the rest could not be seen. Measured
// on growing prefixes, so a line of any length costs about what its visible part does.
std::wstring_view VisiblePrefix(std::wstring_view line, int left, int right,
                                const std::function<int(std::wstring_view)>& measure)
{
    std::size_t length = 64;
    while (length < line.size() && left + measure(line.substr(0, length)) <= right)
        length *= 2;
    return line.substr(0, std::min(length, line.size()));
}

} // namespace

void DrawText(Painter& painter, Rect rect, std::wstring_view text, const Font& font, Colour colour, unsigned format,
              std::optional<Colour> cellBackground)
{
    std::vector<std::wstring> lines;
    if (format & kTextSingleLine) {
        lines.emplace_back(text);
    } else if (format & kTextWordBreak) {
        lines = WrapText(text, rect.Width(), [&](std::wstring_view part) { return painter.TextWidth(part, font); });
    } else {
        for (std::wstring_view line : SplitLines(text))
            lines.emplace_back(line);
    }
    const int lineHeight = font.Height();
    int y = rect.top;
    if ((format & kTextSingleLine) && (format & kTextVCentre))
        y = rect.top + (rect.Height() - lineHeight) / 2;

    const ClipScope clip(painter, rect);
    for (const std::wstring& line : lines) {
        if (y >= rect.bottom)
            break;
        const int width = painter.TextWidth(line, font);
        const int x = (format & kTextCentre) ? rect.left + (rect.Width() - width) / 2 : rect.left;
        if (cellBackground && width > 0)
            painter.FillRect({x, y, x + width, y + lineHeight}, *cellBackground);
        // A run far wider than the window would overflow a request to the window system.
        const auto measure = [&](std::wstring_view part) { return painter.TextWidth(part, font); };
        painter.DrawTextRun({x, y}, VisiblePrefix(line, x, rect.right, measure), font, colour);
        y += lineHeight;
    }
}

} // namespace malvory
