/*
 * Checks how controls get their colours from the skin settings. ColoursOf maps a ControlState to
 * border, fill and text slots, while ViewControlColours and SplashControlColours choose colours by
 * control identifier. Each test fills a SkinColours with known values and asks for a control's
 * colours. It then compares the result either with the slots read back through ColourOf or with
 * what ColoursOf returns for the same state. The per-identifier functions are therefore held to
 * agree with the per-state one wherever a control is drawn as a flat button.
 */
#include "app/desktop/Appearance.h"
#include "app/desktop/ControlIds.h"
#include "config/SkinColours.h"

#include <gtest/gtest.h>

namespace malvory {
namespace {

// Every state reads its own three configuration slots, so a colour set for one state shows in no other.
TEST(ColoursOf, EachStateReadsItsOwnKeys)
{
    // One row per state, naming the three slots that state must read for its border, fill and
    // text.
    struct KeyCase {
        ControlState state;
        SkinColour border, fill, text;
    };
    const KeyCase cases[] = {
        {ControlState::Normal, SkinColour::ButtonBorderNormal, SkinColour::ButtonFillNormal,
         SkinColour::ButtonTextNormal},
        {ControlState::Hover, SkinColour::ButtonBorderHover, SkinColour::ButtonFillHover, SkinColour::ButtonTextHover},
        {ControlState::Down, SkinColour::ButtonBorderDown, SkinColour::ButtonFillDown, SkinColour::ButtonTextDown},
        {ControlState::CheckedNormal, SkinColour::CheckedBorderNormal, SkinColour::CheckedFillNormal,
         SkinColour::CheckedTextNormal},
        {ControlState::CheckedHover, SkinColour::CheckedBorderHover, SkinColour::CheckedFillHover,
         SkinColour::CheckedTextHover},
        {ControlState::CheckedDown, SkinColour::CheckedBorderDown, SkinColour::CheckedFillDown,
         SkinColour::CheckedTextDown},
    };
    // The first channel is the slot index itself, so every slot differs from every other while
    // kSkinColourCount stays at or below 256; the second channel may wrap.
    SkinColours settings;
    // Distinct colours everywhere, so a slot read from the wrong state is seen.
    for (size_t i = 0; i < kSkinColourCount; ++i)
        settings.colours[i] = Colour{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 3), 7};
    for (const auto& c : cases) {
        // The state is printed as its integer so that a failure names the row it came from.
        SCOPED_TRACE(testing::Message() << "state " << static_cast<int>(c.state));
        const ControlColours colours = ColoursOf(c.state, settings);
        EXPECT_EQ(colours.border, settings.ColourOf(c.border));
        EXPECT_EQ(colours.fill, settings.ColourOf(c.fill));
        EXPECT_EQ(colours.text, settings.ColourOf(c.text));
    }
}

// Response-style and command-style controls read different text and text-background slots, and the
// state passed does not matter to which slots are read.
TEST(ViewControlColours, ByIdentifier)
{
    SkinColours settings;
    settings.colours[static_cast<size_t>(SkinColour::ResponseLineText)] = {1, 2, 3};
    settings.colours[static_cast<size_t>(SkinColour::ResponseLineBg)] = {4, 5, 6};
    settings.colours[static_cast<size_t>(SkinColour::CommandLineText)] = {7, 8, 9};
    settings.colours[static_cast<size_t>(SkinColour::CommandLineBg)] = {10, 11, 12};
    // The response line, its prompt marker and the learning text all share the ResponseLine slots.
    for (int id : {kIdResponseLine, kIdPromptMarker, kIdLearnText}) {
        SCOPED_TRACE(id);
        const ControlColours colours = ViewControlColours(id, ControlState::Normal, settings);
        EXPECT_EQ(colours.text, (Colour{1, 2, 3}));
        EXPECT_EQ(colours.textBackground, (Colour{4, 5, 6}));
        EXPECT_FALSE(colours.fill) << "controls never fill their own background";
    }
    // The prompt and the learning phrase and action fields all share the CommandLine slots.
    for (int id : {kIdPrompt, kIdLearnPhrase, kIdLearnAction}) {
        SCOPED_TRACE(id);
        const ControlColours colours = ViewControlColours(id, ControlState::Normal, settings);
        EXPECT_EQ(colours.text, (Colour{7, 8, 9}));
        EXPECT_EQ(colours.textBackground, (Colour{10, 11, 12}));
        EXPECT_FALSE(colours.fill);
    }
}

// Every flat-button identifier must return exactly what ColoursOf gives for the same state.
TEST(ViewControlColours, FlatButtonsTakeTheColoursOfTheirState)
{
    SkinColours settings;
    for (size_t i = 0; i < kSkinColourCount; ++i)
        settings.colours[i] = Colour{static_cast<std::uint8_t>(i), 5, 5};
    for (int id : {kIdSettingsButton, kIdCloseButton, kIdMinimiseButton, kIdTitleButton, kIdRecordButton, kIdLearnClose,
                   kIdLearnTitle, kIdBrowseButton, kIdRememberButton}) {
        // The three states cover the plain, hovered and checked-and-pressed branches.
        for (ControlState state : {ControlState::Normal, ControlState::Hover, ControlState::CheckedDown}) {
            SCOPED_TRACE(testing::Message() << "control " << id << " state " << static_cast<int>(state));
            const ControlColours colours = ViewControlColours(id, state, settings);
            const ControlColours expected = ColoursOf(state, settings);
            EXPECT_EQ(colours.text, expected.text);
            EXPECT_EQ(colours.fill, expected.fill);
            EXPECT_EQ(colours.border, expected.border);
        }
    }
    // The border is optional-like and converts to false when it is unset; here it is checked for a
    // field, not for a button.
    EXPECT_FALSE(ViewControlColours(kIdPrompt, ControlState::Normal, settings).border) << "fields have no frame";
}

// The splash texts take SplashText over no background, and the progress strip has a fixed fill.
TEST(SplashControlColours, TextsAreTransparentAndTheStripIsAFixedColour)
{
    SkinColours settings;
    settings.colours[static_cast<size_t>(SkinColour::SplashText)] = {9, 9, 9};
    for (int id : {kIdSplashMessage, kIdSplashVersion}) {
        SCOPED_TRACE(id);
        const ControlColours colours = SplashControlColours(id, ControlState::Normal, settings);
        EXPECT_EQ(colours.text, (Colour{9, 9, 9}));
        EXPECT_FALSE(colours.textBackground);
        EXPECT_FALSE(colours.fill);
    }
    const ControlColours strip = SplashControlColours(kIdProgressStrip, ControlState::Normal, settings);
    // Only SplashText is set, so the strip's fill is compared with a literal colour rather than
    // with any slot.
    EXPECT_EQ(strip.fill, (Colour{131, 176, 229}));
}

} // namespace
} // namespace malvory
