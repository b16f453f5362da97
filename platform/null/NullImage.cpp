#include "platform/Image.h"

namespace malvory {

// Nothing is carried: the splash draws its picture, as on X11.
std::optional<OwnedImage> CarriedSplashPicture()
{
    return std::nullopt;
}

} // namespace malvory
