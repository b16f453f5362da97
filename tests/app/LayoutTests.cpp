#include "app/desktop/Layout.h"

#include <gtest/gtest.h>

namespace malvory {
namespace {

struct PlaceCase {
    const char* control;
    Rect actual;
    Rect expected;
};

void ExpectPlaces(std::initializer_list<PlaceCase> cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        EXPECT_EQ(c.actual, c.expected);
    }
}

TEST(TerminalLayout, DefaultSizeGivesTheDocumentedRectangles)
{
    const TerminalPlaces p = TerminalLayout(450, 250);
    ExpectPlaces({
        {"close", p.close, {420, 1, 449, 30}},
        {"minimise", p.minimise, {390, 1, 420, 30}},
        {"settings", p.settings, {300, 1, 390, 30}},
        {"title", p.title, {1, 1, 300, 30}},
        {"record", p.record, {410, 210, 449, 249}},
        {"marker", p.marker, {10, 221, 30, 241}},
        {"response", p.response, {10, 40, 440, 210}},
        {"prompt", p.prompt, {25, 220, 400, 240}},
    });
}

TEST(TerminalLayout, FollowsTheWindowSize)
{
    const TerminalPlaces p = TerminalLayout(600, 300);
    ExpectPlaces({
        {"close", p.close, {570, 1, 599, 30}},
        {"record", p.record, {560, 260, 599, 299}},
        {"prompt", p.prompt, {25, 270, 550, 290}},
    });
}

TEST(LearningLayout, DefaultWidthGivesTheDocumentedRectangles)
{
    const LearningPlaces p = LearningLayout(450);
    ExpectPlaces({
        {"title", p.title, {1, 1, 420, 30}},
        {"close", p.close, {420, 1, 449, 30}},
        {"browse", p.browse, {410, 170, 440, 190}},
        {"remember", p.remember, {250, 200, 440, 240}},
        {"question", p.question, {10, 40, 440, 60}},
        {"action question", p.actionQuestion, {10, 130, 440, 165}},
        {"phrase marker", p.phraseMarker, {25, 80, 35, 100}},
        {"action marker", p.actionMarker, {25, 170, 35, 190}},
        {"phrase", p.phrase, {35, 80, 400, 100}},
        {"action", p.action, {35, 170, 400, 190}},
    });
}

TEST(SplashLayout, StripStartsWithoutHeight)
{
    const SplashPlaces p = SplashLayout(450, 250);
    ExpectPlaces({
        {"close", p.close, {5, 5, 35, 35}},
        {"message", p.message, {23, 207, 430, 227}},
        {"version", p.version, {10, 1, 450, 30}},
    });
    EXPECT_TRUE(p.strip.IsEmpty());
}

struct ShowPositionCase {
    const wchar_t* value;
    Point expected;
};

// Work area with a panel on the left and at the top: only its right and bottom edges count.
TEST(PlaceTerminal, ChoosesTheCornerOrKeepsTheCentre)
{
    const Rect workArea{100, 50, 1000, 750};
    const Point centred = CentredPosition(workArea, 450, 250);
    ASSERT_EQ(centred, (Point{275, 250}));
    const ShowPositionCase cases[] = {
        {L"top-left", {0, 0}},      {L"top-right", {550, 0}},       {L"top-center", {275, 0}},
        {L"bottom-left", {0, 500}}, {L"bottom-center", {275, 500}}, {L"bottom-right", {550, 500}},
        {L"center", centred},       {L"Bottom-Right", centred},     {L"", centred},
        {L" top-left", centred},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "OPT_APP_SHOWPOS '" << testing::PrintToString(std::wstring(c.value)) << "'");
        EXPECT_EQ(PlaceTerminal(c.value, workArea, 450, 250, centred), c.expected);
    }
}

TEST(CentredPosition, TruncatesOddHalvesTowardZero)
{
    EXPECT_EQ(CentredPosition({0, 0, 1025, 769}, 450, 250), (Point{287, 259}));
    // A work area narrower than the window gives a negative corner, truncated toward zero.
    EXPECT_EQ(CentredPosition({0, 0, 449, 249}, 450, 250), (Point{0, 0}));
    EXPECT_EQ(CentredPosition({0, 0, 447, 247}, 450, 250), (Point{-1, -1}));
}

struct AuxiliaryCase {
    int terminalY;
    int expectedY;
};

TEST(AuxiliaryWindowPosition, OpensAHundredAboveButNeverAboveAHundred)
{
    const AuxiliaryCase cases[] = {{50, 100}, {400, 300}, {200, 100}, {201, 101}, {0, 100}, {-300, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "terminal y " << c.terminalY);
        EXPECT_EQ(AuxiliaryWindowPosition({0, 0, 1025, 769}, 450, c.terminalY), (Point{287, c.expectedY}));
    }
}

TEST(ProgressStripRect, GrowsFivePixelsASecondFromThreeHundred)
{
    EXPECT_EQ(ProgressStripRect(1000, 1000), (Rect{60, 153, 360, 159}));
    EXPECT_EQ(ProgressStripRect(1018, 1000), (Rect{60, 153, 450, 159}));
}

} // namespace
} // namespace malvory
