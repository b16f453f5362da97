#pragma once

#include "platform/Image.h"

namespace malvory {

// The splash picture (450 x 250) and the application icon (128 x 128), drawn by scripts/make-images.py at
// build time and kept in the executable.
const Image& SplashImage();
const Image& IconImage();

} // namespace malvory
