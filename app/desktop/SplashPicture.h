#pragma once

#include "platform/Image.h"

#include <cstdint>
#include <vector>

namespace malvory {

constexpr int kSplashPictureWidth = 450;
constexpr int kSplashPictureHeight = 250;

// The splash picture, drawn when the splash needs it where the executable does not carry it (on Linux): a
// dark gradient, a soft light and a mirrored sound wave over a thin rule. Pixels row by row as 0xAARRGGBB.
std::vector<std::uint32_t> DrawSplashPicture();

// The picture stretched to `width` x `height` by bilinear interpolation, rounded to the nearest step; as it is
// when the size is already that. Pixel centres land on pixel centres.
OwnedImage ResizePicture(OwnedImage picture, int width, int height);

} // namespace malvory
