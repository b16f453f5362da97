/*
 * Wraps the splash picture and the icon, each stored as a pixel array with its size, in Image
 * objects built once on first call and returned by reference for the rest of the program.
 */
#include "app/Images.h"

namespace malvory {

extern const int kSplashWidth;
extern const int kSplashHeight;
extern const std::uint32_t kSplashPixels[];
extern const int kIconWidth;
extern const int kIconHeight;
extern const std::uint32_t kIconPixels[];

const Image& SplashImage()
{
    static const Image image{kSplashWidth, kSplashHeight, kSplashPixels};
    return image;
}

const Image& IconImage()
{
    static const Image image{kIconWidth, kIconHeight, kIconPixels};
    return image;
}

} // namespace malvory
