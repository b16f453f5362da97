#include "platform/Font.h"
#include "platform/Painter.h"
#include "platform/null/NullPainter.h"
#include "ui/Drawing.h"

#include <gtest/gtest.h>

#include <optional>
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
    void PushClip(Rect) override {}
    void PopClip() override {}
};

class FixedFont final : public Font {
public:
    int Height() const override { return 16; }
    int Ascent() const override { return 12; }
};

// A line far wider than its rectangle is drawn only as far as it can be seen; drawn whole, a line of
// 600,000 characters overflowed a request to the window system.
TEST(DrawText, DrawsOnlyAsMuchOfALineAsCanBeSeen)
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
        DrawText(painter, {0, 0, 400, 40}, line, font, Colour{}, row.format);
        ASSERT_EQ(painter.runs.size(), 1u);
        // Whatever is drawn covers the 50 visible characters and stays near them.
        EXPECT_GE(painter.runs.front().size(), std::min<std::size_t>(row.characters, 50));
        EXPECT_LE(painter.runs.front().size(), 128u);
        EXPECT_EQ(painter.runs.front(), line.substr(0, painter.runs.front().size()));
    }
}

// The clips the painter was left with, in order: a rectangle, or nothing for the whole window.
std::vector<std::optional<Rect>> ClipsSet(const NullPainter& painter)
{
    std::vector<std::optional<Rect>> clips;
    for (const PaintCall& call : painter.Calls()) {
        if (call.kind == PaintCall::Kind::Clip)
            clips.emplace_back(call.rect);
        else if (call.kind == PaintCall::Kind::ClearClip)
            clips.emplace_back(std::nullopt);
    }
    return clips;
}

// The text is clipped to its rectangle within the caller's clip, and the caller's clip is in force again
// afterwards; the text once took the caller's clip away.
TEST(DrawText, ClipsWithinTheCallersClipAndGivesItBack)
{
    struct Row {
        std::optional<Rect> callersClip;
        Rect textRect;
        std::vector<std::optional<Rect>> clips;
    };
    const Row rows[] = {
        {std::nullopt, {0, 0, 400, 40}, {Rect{0, 0, 400, 40}, std::nullopt}},
        {Rect{10, 10, 100, 30}, {0, 0, 400, 40}, {Rect{10, 10, 100, 30}, Rect{10, 10, 100, 30}, Rect{10, 10, 100, 30}}},
        {Rect{10, 10, 100, 30},
         {50, 0, 400, 20},
         {Rect{10, 10, 100, 30}, Rect{50, 10, 100, 20}, Rect{10, 10, 100, 30}}},
    };
    // The null painter measures with the null backend's own fonts.
    const std::shared_ptr<Font> font = Font::Create({L"Tahoma", 16, 400});
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.textRect.left << " " << row.textRect.bottom);
        NullPainter painter;
        {
            std::optional<ClipScope> outer;
            if (row.callersClip)
                outer.emplace(painter, *row.callersClip);
            DrawText(painter, row.textRect, L"abc", *font, Colour{}, kTextLeft);
            EXPECT_EQ(ClipsSet(painter), row.clips);
        }
        EXPECT_EQ(ClipsSet(painter).back(), std::nullopt);
    }
}

} // namespace
} // namespace malvory
