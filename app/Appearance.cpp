/*
 * Maps a flat button's hover, press and checked flags to one of six looks, reads that look's
 * border, fill and text colours from the settings store, and picks the text and background colours
 * of view and splash controls by control identifier. A button goes through ChooseButtonState
 * first, then ColoursOf; the two control functions stand apart from them.
 */
#include "app/Appearance.h"

#include "app/ControlIds.h"
#include "config/SettingsStore.h"

namespace malvory {

ButtonState ChooseButtonState(bool checked, bool hover, bool pressed)
{
    if (!hover)
        return checked ? ButtonState::CheckedNormal : ButtonState::Normal;
    if (pressed)
        return checked ? ButtonState::CheckedDown : ButtonState::Down;
    return checked ? ButtonState::CheckedHover : ButtonState::Hover;
}

ButtonColours ColoursOf(ButtonState state, const SettingsStore& settings)
{
    // Each state has border, fill and text slots in a row, in the order of the enumeration.
    const int first = static_cast<int>(SkinColour::ButtonBorderNormal) + 3 * static_cast<int>(state);
    // Example: CheckedHover is index 4, so its border, fill and text are the slots
    // ButtonBorderNormal plus 12, 13 and 14.
    return {settings.colour(static_cast<SkinColour>(first)), settings.colour(static_cast<SkinColour>(first + 1)),
            settings.colour(static_cast<SkinColour>(first + 2))};
}

ControlColours ViewControlColours(int id, const SettingsStore& settings)
{
    switch (id) {
    case kIdResponseLine:
    case kIdPromptMarker:
    case kIdLearnText:
        return {settings.colour(SkinColour::ResponseLineText), settings.colour(SkinColour::ResponseLineBg), {}};
    case kIdPrompt:
    case kIdLearnPhrase:
    case kIdLearnAction:
        return {settings.colour(SkinColour::CommandLineText), settings.colour(SkinColour::CommandLineBg), {}};
    default:
        // Any other identifier gets the response text colour, with the background and third colour
        // left empty.
        return {settings.colour(SkinColour::ResponseLineText), {}, {}};
    }
}

ControlColours SplashControlColours(int id, const SettingsStore& settings)
{
    const Colour text = settings.colour(SkinColour::SplashText);
    // Only the progress strip gets a fill; both its background and third colour are the fixed
    // strip colour.
    if (id == kIdProgressStrip)
        return {text, kProgressStripColour, kProgressStripColour};
    return {text, {}, {}};
}

} // namespace malvory
