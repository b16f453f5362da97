/*
 * Maps a control identifier and its state to colours from the skin, returned as text, fill, the
 * fill again and border. The flat buttons share one scheme, read from a block of three skin slots
 * per state. Other controls of the terminal and learning windows take the response-line or
 * command-line colours. The splash keeps its texts transparent and gives the progress strip a
 * fixed colour.
 */
#include "app/desktop/Appearance.h"

#include "app/desktop/ControlIds.h"
#include "config/SkinColours.h"

namespace malvory {

namespace {

// The identifiers drawn with ColoursOf's per-state scheme; every identifier not listed here goes
// on to the caller's own switch.
bool IsFlatButton(int id)
{
    switch (id) {
    case kIdSettingsButton:
    case kIdCloseButton:
    case kIdMinimiseButton:
    case kIdTitleButton:
    case kIdSplashClose:
    case kIdRecordButton:
    case kIdLearnClose:
    case kIdLearnTitle:
    case kIdBrowseButton:
    case kIdRememberButton:
        return true;
    default:
        return false;
    }
}

} // namespace

ControlColours ColoursOf(ControlState state, const SkinColours& skin)
{
    // Each state has border, fill and text slots in a row, in the order of the enumeration.
    const int first = static_cast<int>(SkinColour::ButtonBorderNormal) + 3 * static_cast<int>(state);
    const Colour border = skin.ColourOf(static_cast<SkinColour>(first));
    const Colour fill = skin.ColourOf(static_cast<SkinColour>(first + 1));
    return {skin.ColourOf(static_cast<SkinColour>(first + 2)), fill, fill, border};
}

ControlColours ViewControlColours(int id, ControlState state, const SkinColours& skin)
{
    if (IsFlatButton(id))
        return ColoursOf(state, skin);
    // Only text and background are set here; any identifier not listed gets the response text and
    // nothing else.
    switch (id) {
    case kIdResponseLine:
    case kIdPromptMarker:
    case kIdLearnText:
        return {skin.ColourOf(SkinColour::ResponseLineText), skin.ColourOf(SkinColour::ResponseLineBg), {}, {}};
    case kIdPrompt:
    case kIdLearnPhrase:
    case kIdLearnAction:
        return {skin.ColourOf(SkinColour::CommandLineText), skin.ColourOf(SkinColour::CommandLineBg), {}, {}};
    default:
        return {skin.ColourOf(SkinColour::ResponseLineText), {}, {}, {}};
    }
}

ControlColours SplashControlColours(int id, ControlState state, const SkinColours& skin)
{
    if (IsFlatButton(id))
        return ColoursOf(state, skin);
    const Colour text = skin.ColourOf(SkinColour::SplashText);
    // The strip ignores the skin and uses the same fixed colour for both fill slots.
    if (id == kIdProgressStrip)
        return {text, kProgressStripColour, kProgressStripColour, {}};
    return {text, {}, {}, {}};
}

} // namespace malvory
