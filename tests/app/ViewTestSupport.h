#pragma once

// Helpers of the headless window tests: the null backend's records read as a person sees them.

#include "app/desktop/Appearance.h"
#include "config/SkinColours.h"
#include "platform/null/NullBackend.h"
#include "support/ButtonLook.h"

#include <algorithm>
#include <optional>
#include <string>

namespace malvory {

// Every colour slot different, so that a colour tells which slot painted it.
inline void UseDistinctColours(SkinColours& skin)
{
    for (size_t i = 0; i < kSkinColourCount; ++i)
        skin.colours[i] = Colour{static_cast<std::uint8_t>(10 + 7 * i), static_cast<std::uint8_t>(200 - 5 * i),
                                 static_cast<std::uint8_t>(3 * i)};
}

} // namespace malvory
