#include "app/desktop/Appearance.h"

#include "app/desktop/ControlIds.h"
#include "config/SettingsStore.h"

namespace malvory {

namespace {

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

ControlColours ColoursOf(ControlState state, const SettingsStore& settings)
{
    // Each state has border, fill and text slots in a row, in the order of the enumeration.
    const int first = static_cast<int>(SkinColour::ButtonBorderNormal) + 3 * static_cast<int>(state);
    const Colour border = settings.colour(static_cast<SkinColour>(first));
    const Colour fill = settings.colour(static_cast<SkinColour>(first + 1));
    return {settings.colour(static_cast<SkinColour>(first + 2)), fill, fill, border};
}

ControlColours ViewControlColours(int id, ControlState state, const SettingsStore& settings)
{
    if (IsFlatButton(id))
        return ColoursOf(state, settings);
    switch (id) {
    case kIdResponseLine:
    case kIdPromptMarker:
    case kIdLearnText:
        return {settings.colour(SkinColour::ResponseLineText), settings.colour(SkinColour::ResponseLineBg), {}, {}};
    case kIdPrompt:
    case kIdLearnPhrase:
    case kIdLearnAction:
        return {settings.colour(SkinColour::CommandLineText), settings.colour(SkinColour::CommandLineBg), {}, {}};
    default:
        return {settings.colour(SkinColour::ResponseLineText), {}, {}, {}};
    }
}

ControlColours SplashControlColours(int id, ControlState state, const SettingsStore& settings)
{
    if (IsFlatButton(id))
        return ColoursOf(state, settings);
    const Colour text = settings.colour(SkinColour::SplashText);
    if (id == kIdProgressStrip)
        return {text, kProgressStripColour, kProgressStripColour, {}};
    return {text, {}, {}, {}};
}

} // namespace malvory
