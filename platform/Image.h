#pragma once

#include <cstdint>

namespace malvory {

// A picture kept in the executable: pixels row by row as 0xAARRGGBB. The pixels outlive every window.
struct Image {
    int width = 0;
    int height = 0;
    const std::uint32_t* pixels = nullptr;
};

} // namespace malvory
