/*
 * Wraps the icon pixels linked into the executable, building the image once on first use.
 */
#include "app/desktop/Images.h"

namespace malvory {

extern const int kIconWidth;
extern const int kIconHeight;
extern const std::uint32_t kIconPixels[];

const Image& IconImage()
{
    static const Image image{kIconWidth, kIconHeight, kIconPixels};
    return image;
}

} // namespace malvory
