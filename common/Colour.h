#pragma once

#include <cstdint>

namespace malvory {

// A 24-bit RGB colour; Ref() packs it as red + 256 * green + 65536 * blue.
struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    constexpr std::uint32_t Ref() const { return red + 256u * green + 65536u * blue; }
    friend constexpr bool operator==(Colour, Colour) = default;
};

} // namespace malvory
