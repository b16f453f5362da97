#include "platform/Image.h"

namespace malvory {

// An executable on Linux carries no resources: the splash draws its picture when it first shows.
std::optional<OwnedImage> CarriedSplashPicture()
{
    return std::nullopt;
}

} // namespace malvory
