#pragma once

#include "common/Colour.h"
#include "ui/Control.h"

namespace malvory {

struct SettingsStore;

// The six looks of a flat button.
enum class ButtonState { Normal, Hover, Down, CheckedNormal, CheckedHover, CheckedDown };

struct ButtonColours {
    Colour border;
    Colour fill;
    Colour text;
};

// A press only counts while the cursor is over the button; a checked button keeps its checked looks.
ButtonState ChooseButtonState(bool checked, bool hover, bool pressed);
ButtonColours ColoursOf(ButtonState state, const SettingsStore& settings);

// Text colours of the terminal's, learning window's and settings window's controls, by identifier.
ControlColours ViewControlColours(int id, const SettingsStore& settings);
// The splash's: transparent texts over the picture and the strip's fixed light blue.
ControlColours SplashControlColours(int id, const SettingsStore& settings);

inline constexpr Colour kProgressStripColour{131, 176, 229};

} // namespace malvory
