#pragma once

namespace malvory {

// The resolution every size in pixels is given for; a display at 96 dots per inch shows them unchanged.
inline constexpr int kBaseDpi = 96;

// A size given for 96 dpi, on a display of `dpi`: px * dpi / 96 rounded to the nearest pixel, halves away from
// zero (as Windows' MulDiv rounds). A dpi of 0 or less counts as 96.
constexpr int Scaled(int px, int dpi)
{
    if (dpi <= 0 || dpi == kBaseDpi)
        return px;
    const long long product = static_cast<long long>(px) * dpi;
    const long long half = kBaseDpi / 2;
    return static_cast<int>(product >= 0 ? (product + half) / kBaseDpi : -((-product + half) / kBaseDpi));
}

} // namespace malvory
