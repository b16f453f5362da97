#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace malvory {

// A picture kept in the executable: pixels row by row as 0xAARRGGBB. The pixels outlive every window.
struct Image {
    int width = 0;
    int height = 0;
    const std::uint32_t* pixels = nullptr;
};

// A picture made or read at run time, owning its pixels: row by row from the top, as 0xAARRGGBB.
struct OwnedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    // Valid while this picture lives and its pixels do not change.
    Image View() const { return {width, height, pixels.data()}; }
};

// The splash picture the executable carries as a resource, read afresh at each call; nothing where the
// executable carries none (the caller then draws its own) or it cannot be read.
std::optional<OwnedImage> CarriedSplashPicture();

} // namespace malvory
