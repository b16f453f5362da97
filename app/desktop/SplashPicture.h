#pragma once

#include <cstdint>
#include <vector>

namespace malvory {

constexpr int kSplashPictureWidth = 450;
constexpr int kSplashPictureHeight = 250;

// The splash picture, drawn when the splash needs it where the executable does not carry it (on Linux): a
// dark gradient, a soft light and a mirrored sound wave over a thin rule. Pixels row by row as 0xAARRGGBB.
std::vector<std::uint32_t> DrawSplashPicture();

} // namespace malvory
