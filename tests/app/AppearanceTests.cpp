#include "app/Appearance.h"
#include "app/ControlIds.h"
#include "config/SettingsStore.h"

#include <gtest/gtest.h>

namespace malvory {
namespace {

struct StateCase {
    bool checked;
    bool hover;
    bool pressed;
    ButtonState expected;
};

TEST(ChooseButtonState, CoversEveryStateThatArises)
{
    const StateCase cases[] = {
        {false, false, false, ButtonState::Normal},      {false, true, false, ButtonState::Hover},
        {false, true, true, ButtonState::Down},          {true, false, false, ButtonState::CheckedNormal},
        {true, true, false, ButtonState::CheckedHover},  {true, true, true, ButtonState::CheckedDown},
        // A press is forgotten once the cursor has left.
        {false, false, true, ButtonState::Normal},       {true, false, true, ButtonState::CheckedNormal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "checked " << c.checked << " hover " << c.hover << " pressed "
                                        << c.pressed);
        EXPECT_EQ(ChooseButtonState(c.checked, c.hover, c.pressed), c.expected);
    }
}

// Every state reads its own three configuration slots, so a colour set for one state shows in no other.
TEST(ColoursOf, EachStateReadsItsOwnKeys)
{
    struct KeyCase {
        ButtonState state;
        SkinColour border, fill, text;
    };
    const KeyCase cases[] = {
        {ButtonState::Normal, SkinColour::ButtonBorderNormal, SkinColour::ButtonFillNormal,
         SkinColour::ButtonTextNormal},
        {ButtonState::Hover, SkinColour::ButtonBorderHover, SkinColour::ButtonFillHover, SkinColour::ButtonTextHover},
        {ButtonState::Down, SkinColour::ButtonBorderDown, SkinColour::ButtonFillDown, SkinColour::ButtonTextDown},
        {ButtonState::CheckedNormal, SkinColour::CheckedBorderNormal, SkinColour::CheckedFillNormal,
         SkinColour::CheckedTextNormal},
        {ButtonState::CheckedHover, SkinColour::CheckedBorderHover, SkinColour::CheckedFillHover,
         SkinColour::CheckedTextHover},
        {ButtonState::CheckedDown, SkinColour::CheckedBorderDown, SkinColour::CheckedFillDown,
         SkinColour::CheckedTextDown},
    };
    SettingsStore settings;
    // Distinct colours everywhere, so a slot read from the wrong state is seen.
    for (size_t i = 0; i < kSkinColourCount; ++i)
        settings.colours[i] = Colour{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 3), 7};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << static_cast<int>(c.state));
        const ButtonColours colours = ColoursOf(c.state, settings);
        EXPECT_EQ(colours.border, settings.colour(c.border));
        EXPECT_EQ(colours.fill, settings.colour(c.fill));
        EXPECT_EQ(colours.text, settings.colour(c.text));
    }
}

TEST(ViewControlColours, ByIdentifier)
{
    SettingsStore settings;
    settings.colours[static_cast<size_t>(SkinColour::ResponseLineText)] = {1, 2, 3};
    settings.colours[static_cast<size_t>(SkinColour::ResponseLineBg)] = {4, 5, 6};
    settings.colours[static_cast<size_t>(SkinColour::CommandLineText)] = {7, 8, 9};
    settings.colours[static_cast<size_t>(SkinColour::CommandLineBg)] = {10, 11, 12};
    for (int id : {kIdResponseLine, kIdPromptMarker, kIdLearnText}) {
        SCOPED_TRACE(id);
        const ControlColours colours = ViewControlColours(id, settings);
        EXPECT_EQ(colours.text, (Colour{1, 2, 3}));
        EXPECT_EQ(colours.textBackground, (Colour{4, 5, 6}));
        EXPECT_FALSE(colours.fill) << "controls never fill their own background";
    }
    for (int id : {kIdPrompt, kIdLearnPhrase, kIdLearnAction}) {
        SCOPED_TRACE(id);
        const ControlColours colours = ViewControlColours(id, settings);
        EXPECT_EQ(colours.text, (Colour{7, 8, 9}));
        EXPECT_EQ(colours.textBackground, (Colour{10, 11, 12}));
        EXPECT_FALSE(colours.fill);
    }
}

TEST(SplashControlColours, TextsAreTransparentAndTheStripIsAFixedColour)
{
    SettingsStore settings;
    settings.colours[static_cast<size_t>(SkinColour::SplashText)] = {9, 9, 9};
    for (int id : {kIdSplashMessage, kIdSplashVersion}) {
        SCOPED_TRACE(id);
        const ControlColours colours = SplashControlColours(id, settings);
        EXPECT_EQ(colours.text, (Colour{9, 9, 9}));
        EXPECT_FALSE(colours.textBackground);
        EXPECT_FALSE(colours.fill);
    }
    const ControlColours strip = SplashControlColours(kIdProgressStrip, settings);
    EXPECT_EQ(strip.fill, (Colour{131, 176, 229}));
}

} // namespace
} // namespace malvory
