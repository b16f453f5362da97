#pragma once

#include "platform/Image.h"

namespace malvory {

// The application icon (128 x 128), drawn by scripts/make-images.py at build time and kept in the executable.
const Image& IconImage();

} // namespace malvory
