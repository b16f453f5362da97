/*
 * Defines the two per-slot tables that config/SkinColours.h declares: the configuration key and
 * the default colour of each skin colour slot. Both arrays are indexed by the numeric value of a
 * SkinColour, so entry i of each table belongs to the enumerator with value i. SkinColours copies
 * the defaults table as its starting colours and reads a slot back through that same index.
 */
#include "config/SkinColours.h"

namespace malvory {

// Entries must stay in SkinColour order: a key placed out of order is read into another slot's
// colour. The array has kSkinColourCount elements, so an extra initialiser fails to compile, while
// a missing one leaves an empty view at the end.
const std::array<std::wstring_view, kSkinColourCount> kSkinColourKeys = {
    L"SKIN_COLOR_APP_BG",
    L"SKIN_COLOR_APP_BORDER",
    L"SKIN_COLOR_SPLASH_BG",
    L"SKIN_COLOR_SPLASH_TEXT",
    L"SKIN_COLOR_COMMANDLINE_BG",
    L"SKIN_COLOR_COMMANDLINE_TEXT",
    L"SKIN_COLOR_CMDRESPONSELINE_BG",
    L"SKIN_COLOR_CMDRESPONSELINE_TEXT",
    L"SKIN_COLOR_FBTN_BORDER_NORMAL",
    L"SKIN_COLOR_FBTN_FILL_NORMAL",
    L"SKIN_COLOR_FBTN_TEXT_NORMAL",
    L"SKIN_COLOR_FBTN_BORDER_HOVER",
    L"SKIN_COLOR_FBTN_FILL_HOVER",
    L"SKIN_COLOR_FBTN_TEXT_HOVER",
    L"SKIN_COLOR_FBTN_BORDER_CDOWN",
    L"SKIN_COLOR_FBTN_FILL_CDOWN",
    L"SKIN_COLOR_FBTN_TEXT_CDOWN",
    L"SKIN_COLOR_FBTN_BORDER_CHCKD_NORMAL",
    L"SKIN_COLOR_FBTN_FILL_CHCKD_NORMAL",
    L"SKIN_COLOR_FBTN_TEXT_CHCKD_NORMAL",
    L"SKIN_COLOR_FBTN_BORDER_CHCKD_HOVER",
    L"SKIN_COLOR_FBTN_FILL_CHCKD_HOVER",
    L"SKIN_COLOR_FBTN_TEXT_CHCKD_HOVER",
    L"SKIN_COLOR_FBTN_BORDER_CHCKD_CDOWN",
    L"SKIN_COLOR_FBTN_FILL_CHCKD_CDOWN",
    L"SKIN_COLOR_FBTN_TEXT_CHCKD_CDOWN",
};

// Listed in the same slot order as the keys. For example, the first entry {45, 45, 48} is AppBg
// and the fourth, {131, 176, 229}, is SplashText.
const std::array<Colour, kSkinColourCount> kSkinColourDefaults = {
    Colour{45, 45, 48},    Colour{0, 122, 204},   Colour{0, 122, 204},  Colour{131, 176, 229}, Colour{45, 45, 48},
    Colour{0, 122, 204},   Colour{45, 45, 48},    Colour{0, 122, 204},  Colour{0, 122, 204},   Colour{0, 122, 204},
    Colour{245, 245, 245}, Colour{10, 132, 214},  Colour{10, 132, 214}, Colour{255, 255, 255}, Colour{0, 112, 194},
    Colour{0, 112, 194},   Colour{235, 235, 235}, Colour{15, 157, 88},  Colour{15, 157, 88},   Colour{47, 47, 49},
    Colour{25, 167, 98},   Colour{25, 167, 98},   Colour{57, 57, 59},   Colour{5, 147, 78},    Colour{5, 147, 78},
    Colour{37, 37, 39},
};

} // namespace malvory
