#pragma once

#include "common/Colour.h"
#include "ui/Control.h"

namespace malvory {

struct SettingsStore;

// A flat button's border, fill and text in one of its six looks.
ControlColours ColoursOf(ControlState state, const SettingsStore& settings);

// The colours of the terminal's, learning window's and settings window's controls, by identifier and state.
ControlColours ViewControlColours(int id, ControlState state, const SettingsStore& settings);
// The splash's: transparent texts over the picture and the strip's fixed light blue.
ControlColours SplashControlColours(int id, ControlState state, const SettingsStore& settings);

inline constexpr Colour kProgressStripColour{131, 176, 229};

} // namespace malvory
