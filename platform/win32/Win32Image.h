#pragma once

#include "platform/Image.h"
#include "platform/win32/Win32Connection.h"

#include <optional>

namespace malvory {

// A bitmap resource of the module as our pixels: rows from the top, opaque 0xAARRGGBB, whatever the bitmap's
// own depth and row order. Nothing when the module has no bitmap of that number or it cannot be read.
std::optional<OwnedImage> Win32BitmapResource(HMODULE module, int id);

} // namespace malvory
