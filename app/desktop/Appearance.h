#pragma once

#include "common/Colour.h"
#include "ui/Control.h"

namespace malvory {

struct SkinColours;

// A flat button's border, fill and text in one of its six looks.
ControlColours ColoursOf(ControlState state, const SkinColours& skin);

// The colours of the terminal's, learning window's and settings window's controls, by identifier and state.
ControlColours ViewControlColours(int id, ControlState state, const SkinColours& skin);
// The splash's: transparent texts over the picture and the strip's fixed light blue.
ControlColours SplashControlColours(int id, ControlState state, const SkinColours& skin);

inline constexpr Colour kProgressStripColour{131, 176, 229};

} // namespace malvory
