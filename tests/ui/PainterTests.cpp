#include "platform/Font.h"
#include "platform/Painter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace malvory {
namespace {

// Eight pixels per character; records the runs it is asked to draw.
class RecordingPainter final : public Painter {
public:
    std::vector<std::wstring> runs;

    void FillRect(Rect, Colour) override {}
    void DrawImage(const Image&, Point) override {}
    void DrawTextRun(Point, std::wstring_view text, const Font&, Colour) override { runs.emplace_back(text); }
    int TextWidth(std::wstring_view text, const Font&) override { return 8 * static_cast<int>(text.size()); }
    void SetOrigin(Point) override {}
    void SetClip(Rect) override {}
    void ClearClip() override {}
};

class FixedFont final : public Font {
public:
    int Height() const override { return 16; }
    int Ascent() const override { return 12; }
};

// A line far wider than its rectangle is drawn only as far as it can be seen; drawn whole, a line of
// 600,000 characters overflowed a request to the window system.
TEST(PainterDrawText, DrawsOnlyAsMuchOfALineAsCanBeSeen)
{
    struct Row {
        unsigned format;
        std::size_t characters;
    };
    const Row rows[] = {
        {kTextSingleLine, 600000}, {kTextWordBreak, 600000}, {kTextLeft, 600000}, {kTextSingleLine, 10}};
    const FixedFont font;
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.format << " " << row.characters);
        RecordingPainter painter;
        const std::wstring line(row.characters, L'z');
        painter.DrawText({0, 0, 400, 40}, line, font, Colour{}, row.format);
        ASSERT_EQ(painter.runs.size(), 1u);
        // Whatever is drawn covers the 50 visible characters and stays near them.
        EXPECT_GE(painter.runs.front().size(), std::min<std::size_t>(row.characters, 50));
        EXPECT_LE(painter.runs.front().size(), 128u);
        EXPECT_EQ(painter.runs.front(), line.substr(0, painter.runs.front().size()));
    }
}

} // namespace
} // namespace malvory
