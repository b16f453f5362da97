#pragma once

#include "common/Colour.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace malvory {

// The colour slots of the skin, in the order of their configuration keys.
enum class SkinColour {
    AppBg,
    AppBorder,
    SplashBg,
    SplashText,
    CommandLineBg,
    CommandLineText,
    ResponseLineBg,
    ResponseLineText,
    ButtonBorderNormal,
    ButtonFillNormal,
    ButtonTextNormal,
    ButtonBorderHover,
    ButtonFillHover,
    ButtonTextHover,
    ButtonBorderDown,
    ButtonFillDown,
    ButtonTextDown,
    CheckedBorderNormal,
    CheckedFillNormal,
    CheckedTextNormal,
    CheckedBorderHover,
    CheckedFillHover,
    CheckedTextHover,
    CheckedBorderDown,
    CheckedFillDown,
    CheckedTextDown,
    Count
};

inline constexpr size_t kSkinColourCount = static_cast<size_t>(SkinColour::Count);

// The configuration key of each slot, e.g. "SKIN_COLOR_APP_BG".
extern const std::array<std::wstring_view, kSkinColourCount> kSkinColourKeys;
// The colour each slot holds until a configuration sets it.
extern const std::array<Colour, kSkinColourCount> kSkinColourDefaults;

// The colours of the windows, one per slot.
struct SkinColours {
    std::array<Colour, kSkinColourCount> colours = kSkinColourDefaults;

    Colour ColourOf(SkinColour slot) const { return colours[static_cast<size_t>(slot)]; }
};

} // namespace malvory
