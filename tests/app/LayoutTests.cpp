#include "app/ControlIds.h"
#include "app/Layout.h"

#include <gtest/gtest.h>

namespace malvory {
namespace {

Rect Find(const std::vector<ControlPlace>& places, int id)
{
    for (const ControlPlace& place : places)
        if (place.id == id)
            return place.rect;
    ADD_FAILURE() << "no control " << id;
    return {};
}

struct PlaceCase {
    int id;
    Rect rect;
};

TEST(TerminalLayout, DefaultSizeGivesTheDocumentedRectangles)
{
    const PlaceCase cases[] = {
        {kIdCloseButton, {420, 1, 449, 30}},   {kIdMinimiseButton, {390, 1, 420, 30}},
        {kIdSettingsButton, {300, 1, 390, 30}}, {kIdTitleButton, {1, 1, 300, 30}},
        {kIdRecordButton, {410, 210, 449, 249}}, {kIdPromptMarker, {10, 221, 30, 241}},
        {kIdResponseLine, {10, 40, 440, 210}},  {kIdPrompt, {25, 220, 400, 240}},
    };
    const auto places = TerminalLayout(450, 250);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "control " << c.id);
        EXPECT_EQ(Find(places, c.id), c.rect);
    }
}

TEST(TerminalLayout, ControlsComeInCreationOrder)
{
    std::vector<int> ids;
    for (const ControlPlace& place : TerminalLayout(450, 250))
        ids.push_back(place.id);
    EXPECT_EQ(ids, (std::vector<int>{201, 202, 200, 203, 210, 208, 207, 209}));
}

TEST(TerminalLayout, FollowsTheWindowSize)
{
    const auto places = TerminalLayout(600, 300);
    EXPECT_EQ(Find(places, kIdCloseButton), (Rect{570, 1, 599, 30}));
    EXPECT_EQ(Find(places, kIdRecordButton), (Rect{560, 260, 599, 299}));
    EXPECT_EQ(Find(places, kIdPrompt), (Rect{25, 270, 550, 290}));
}

TEST(LearnLayout, DefaultWidthGivesTheDocumentedRectangles)
{
    const auto places = LearnLayout(450);
    const PlaceCase expected[] = {
        {kIdLearnTitle, {1, 1, 420, 30}},     {kIdLearnClose, {420, 1, 449, 30}},
        {kIdBrowseButton, {410, 170, 440, 190}}, {kIdRememberButton, {250, 200, 440, 240}},
        {kIdLearnText, {10, 40, 440, 60}},    {kIdLearnText, {10, 130, 440, 165}},
        {kIdLearnText, {25, 80, 35, 100}},    {kIdLearnText, {25, 170, 35, 190}},
        {kIdLearnPhrase, {35, 80, 400, 100}}, {kIdLearnAction, {35, 170, 400, 190}},
    };
    ASSERT_EQ(places.size(), std::size(expected));
    for (size_t i = 0; i < places.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "place " << i);
        EXPECT_EQ(places[i].id, expected[i].id);
        EXPECT_EQ(places[i].rect, expected[i].rect);
    }
}

TEST(SplashLayout, StripStartsWithoutHeight)
{
    const auto places = SplashLayout(450, 250);
    EXPECT_EQ(Find(places, kIdSplashMessage), (Rect{23, 207, 430, 227}));
    EXPECT_EQ(Find(places, kIdSplashVersion), (Rect{10, 1, 450, 30}));
    EXPECT_TRUE(Find(places, kIdProgressStrip).IsEmpty());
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
        {L"top-left", {0, 0}},          {L"top-right", {550, 0}},
        {L"top-center", {275, 0}},      {L"bottom-left", {0, 500}},
        {L"bottom-center", {275, 500}}, {L"bottom-right", {550, 500}},
        {L"center", centred},           {L"Bottom-Right", centred},
        {L"", centred},                 {L" top-left", centred},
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
