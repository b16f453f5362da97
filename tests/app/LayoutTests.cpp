/*
 * Checks the layout functions that turn a window size and a dpi into control rectangles and screen
 * positions. TerminalLayout, LearningLayout and SplashLayout each return a struct of places for
 * their window. PlaceTerminal and CentredPosition put the terminal inside a work area, and
 * AuxiliaryWindowPosition sets a second window relative to the terminal. ProgressStripRect sizes
 * the splash strip over time. The tables give exact rectangles at 96, 144 and 192 dpi, and
 * ExpectPlaces compares each named rectangle under a trace so that a failure names its control.
 */
#include "app/desktop/Layout.h"

#include "ui/Scale.h"

#include <gtest/gtest.h>

namespace malvory {
namespace {

// A label and two rectangles, so that ExpectPlaces can report which control differed.
struct PlaceCase {
    const char* control;
    Rect actual;
    Rect expected;
};

// Each case is checked under its own trace and never stops the loop, so every mismatch is reported
// at once.
void ExpectPlaces(std::initializer_list<PlaceCase> cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        EXPECT_EQ(c.actual, c.expected);
    }
}

struct TerminalScaleCase {
    int dpi;
    int w, h;
    Rect close, minimise, settings, title, record, marker, response, prompt;
};

// At 96 dpi the documented rectangles; above it every size scales with the window, halves rounded up.
TEST(TerminalLayout, DefaultSizeGivesTheDocumentedRectanglesScaledToTheDisplay)
{
    // The 144 and 192 dpi rows hold the 96 dpi values multiplied by 1.5 and 2. For example, the
    // settings button's left edge goes 300, 450, 600, and the window goes 450, 675, 900 wide.
    const TerminalScaleCase cases[] = {
        {96,
         450,
         250,
         {420, 1, 449, 30},
         {390, 1, 420, 30},
         {300, 1, 390, 30},
         {1, 1, 300, 30},
         {410, 210, 449, 249},
         {10, 221, 30, 241},
         {10, 40, 440, 210},
         {25, 220, 400, 240}},
        {144,
         675,
         375,
         {630, 2, 673, 45},
         {585, 2, 630, 45},
         {450, 2, 585, 45},
         {2, 2, 450, 45},
         {615, 315, 673, 373},
         {15, 331, 45, 361},
         {15, 60, 660, 315},
         {38, 330, 600, 360}},
        {192,
         900,
         500,
         {840, 2, 898, 60},
         {780, 2, 840, 60},
         {600, 2, 780, 60},
         {2, 2, 600, 60},
         {820, 420, 898, 498},
         {20, 442, 60, 482},
         {20, 80, 880, 420},
         {50, 440, 800, 480}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi");
        // The window size and the dpi are passed together, and both affect every rectangle.
        const TerminalPlaces p = TerminalLayout(c.w, c.h, c.dpi);
        ExpectPlaces({
            {"close", p.close, c.close},
            {"minimise", p.minimise, c.minimise},
            {"settings", p.settings, c.settings},
            {"title", p.title, c.title},
            {"record", p.record, c.record},
            {"marker", p.marker, c.marker},
            {"response", p.response, c.response},
            {"prompt", p.prompt, c.prompt},
        });
    }
}

TEST(TerminalLayout, FollowsTheWindowSize)
{
    // At the base dpi, a window 150 wider moves right-hand controls with the edge. Close ends at
    // 599, one less than the width, as 449 is for 450, and the prompt's right edge moves from 400
    // to 550.
    const TerminalPlaces p = TerminalLayout(600, 300, kBaseDpi);
    ExpectPlaces({
        {"close", p.close, {570, 1, 599, 30}},
        {"record", p.record, {560, 260, 599, 299}},
        {"prompt", p.prompt, {25, 270, 550, 290}},
    });
}

// The learning layout takes only a width, so its rows sit at fixed heights for each dpi.
struct LearningScaleCase {
    int dpi;
    int lw;
    Rect title, close, browse, remember, question, actionQuestion, phraseMarker, actionMarker, phrase, action;
};

TEST(LearningLayout, DefaultWidthGivesTheDocumentedRectanglesScaledToTheDisplay)
{
    const LearningScaleCase cases[] = {
        {96,
         450,
         {1, 1, 420, 30},
         {420, 1, 449, 30},
         {410, 170, 440, 190},
         {250, 200, 440, 240},
         {10, 40, 440, 60},
         {10, 130, 440, 165},
         {25, 80, 35, 100},
         {25, 170, 35, 190},
         {35, 80, 400, 100},
         {35, 170, 400, 190}},
        {144,
         675,
         {2, 2, 630, 45},
         {630, 2, 673, 45},
         {615, 255, 660, 285},
         {375, 300, 660, 360},
         {15, 60, 660, 90},
         {15, 195, 660, 248},
         {38, 120, 53, 150},
         {38, 255, 53, 285},
         {53, 120, 600, 150},
         {53, 255, 600, 285}},
        {192,
         900,
         {2, 2, 840, 60},
         {840, 2, 898, 60},
         {820, 340, 880, 380},
         {500, 400, 880, 480},
         {20, 80, 880, 120},
         {20, 260, 880, 330},
         {50, 160, 70, 200},
         {50, 340, 70, 380},
         {70, 160, 800, 200},
         {70, 340, 800, 380}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi");
        // Only the width and the dpi go in; no height is passed.
        const LearningPlaces p = LearningLayout(c.lw, c.dpi);
        ExpectPlaces({
            {"title", p.title, c.title},
            {"close", p.close, c.close},
            {"browse", p.browse, c.browse},
            {"remember", p.remember, c.remember},
            {"question", p.question, c.question},
            {"action question", p.actionQuestion, c.actionQuestion},
            {"phrase marker", p.phraseMarker, c.phraseMarker},
            {"action marker", p.actionMarker, c.actionMarker},
            {"phrase", p.phrase, c.phrase},
            {"action", p.action, c.action},
        });
    }
}

struct SplashScaleCase {
    int dpi;
    int w, h;
    Rect close, message, version;
};

TEST(SplashLayout, StripStartsWithoutHeightAtEveryScale)
{
    // The version text spans to the full window width: 450, 675, 900.
    const SplashScaleCase cases[] = {
        {96, 450, 250, {5, 5, 35, 35}, {23, 207, 430, 227}, {10, 1, 450, 30}},
        {144, 675, 375, {8, 8, 53, 53}, {35, 310, 645, 340}, {15, 2, 675, 45}},
        {192, 900, 500, {10, 10, 70, 70}, {46, 414, 860, 454}, {20, 2, 900, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi");
        const SplashPlaces p = SplashLayout(c.w, c.h, c.dpi);
        ExpectPlaces({
            {"close", p.close, c.close},
            {"message", p.message, c.message},
            {"version", p.version, c.version},
        });
        // The strip has no size in the layout; ProgressStripRect gives it one once loading shows
        // it.
        EXPECT_TRUE(p.strip.IsEmpty());
    }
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
    // Centring uses only the right and bottom edges: (1000 - 450) / 2 = 275 and (750 - 250) / 2 =
    // 250.
    ASSERT_EQ(centred, (Point{275, 250}));
    // Corners likewise ignore the work area's left and top. Right is 1000 - 450 = 550, bottom is
    // 750 - 250 = 500, and left and top are 0. Matching is exact and case-sensitive, so
    // "Bottom-Right", a leading space or an empty value keep the centre.
    const ShowPositionCase cases[] = {
        {L"top-left", {0, 0}},      {L"top-right", {550, 0}},       {L"top-center", {275, 0}},
        {L"bottom-left", {0, 500}}, {L"bottom-center", {275, 500}}, {L"bottom-right", {550, 500}},
        {L"center", centred},       {L"Bottom-Right", centred},     {L"", centred},
        {L" top-left", centred},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "OPT_APP_SHOWPOS '" << testing::PrintToString(std::wstring(c.value)) << "'");
        // The precomputed centre is passed in and returned for any unrecognised value.
        EXPECT_EQ(PlaceTerminal(c.value, workArea, 450, 250, centred), c.expected);
    }
}

TEST(CentredPosition, TruncatesOddHalvesTowardZero)
{
    // (1025 - 450) / 2 = 287.5 becomes 287, and (769 - 250) / 2 = 259.5 becomes 259.
    EXPECT_EQ(CentredPosition({0, 0, 1025, 769}, 450, 250), (Point{287, 259}));
    // A work area narrower than the window gives a negative corner, truncated toward zero.
    EXPECT_EQ(CentredPosition({0, 0, 449, 249}, 450, 250), (Point{0, 0}));
    // (447 - 450) / 2 = -1.5 truncates to -1, while 449 gives -0.5 and so 0.
    EXPECT_EQ(CentredPosition({0, 0, 447, 247}, 450, 250), (Point{-1, -1}));
}

struct AuxiliaryCase {
    int dpi;
    int terminalWidth;
    int terminalY;
    Point expected;
};

TEST(AuxiliaryWindowPosition, OpensAHundredAboveButNeverAboveAHundred)
{
    // x centres the terminal width in the work area, for example (1025 - 450) / 2 = 287. y is
    // terminalY minus a scaled hundred, floored at that same hundred: at 96 dpi 400 gives 300, 201
    // gives 101 and 200 or less gives 100. At 192 dpi the hundred becomes 200, so 500 gives 300.
    const AuxiliaryCase cases[] = {
        {96, 450, 50, {287, 100}}, {96, 450, 400, {287, 300}},  {96, 450, 200, {287, 100}}, {96, 450, 201, {287, 101}},
        {96, 450, 0, {287, 100}},  {96, 450, -300, {287, 100}}, {144, 675, 50, {175, 150}}, {144, 675, 400, {175, 250}},
        {192, 900, 50, {62, 200}}, {192, 900, 400, {62, 200}},  {192, 900, 500, {62, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "terminal y " << c.terminalY << " at " << c.dpi << " dpi");
        // The work area is the same for every row; only the dpi, the terminal width and the
        // terminal's y change.
        EXPECT_EQ(AuxiliaryWindowPosition({0, 0, 1025, 769}, c.terminalWidth, c.terminalY, c.dpi), c.expected);
    }
}

struct StripCase {
    int dpi;
    std::int64_t now;
    Rect expected;
};

// Scaled, it still reaches the window's right edge at the same second.
TEST(ProgressStripRect, GrowsFivePixelsASecondFromThreeHundred)
{
    // At 96 dpi the strip starts at x 60 and 300 wide, so it ends at 360; after 18 s it is 300 + 5
    // * 18 = 390 wide and ends at 450. At 144 dpi it starts 450 wide from x 90 and grows 7.5 a
    // second, so 90 + 450 + 135 = 675.
    const StripCase cases[] = {
        {96, 1000, {60, 153, 360, 159}},  {96, 1018, {60, 153, 450, 159}},   {144, 1000, {90, 230, 540, 239}},
        {144, 1018, {90, 230, 675, 239}}, {192, 1000, {120, 306, 720, 318}}, {192, 1018, {120, 306, 900, 318}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.now - 1000 << " s at " << c.dpi << " dpi");
        // The second argument is the start time, so now minus 1000 is the elapsed time the trace
        // prints.
        EXPECT_EQ(ProgressStripRect(c.now, 1000, c.dpi), c.expected);
    }
}

} // namespace
} // namespace malvory
