/*
 * Draws the splash picture in code as opaque 0xAARRGGBB pixels, row by row: a vertical gradient, a
 * soft elliptic glow, a mirrored bar wave made from WaveHeight, and a thin rule near the bottom.
 * Mix blends colours, Opaque packs them, and DrawSplashPicture returns the finished image.
 */
#include "app/SplashPicture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace malvory {

namespace {

using Rgb = std::array<int, 3>;

// Rounds halves to even, as the colours were first worked out.
Rgb Mix(const Rgb& a, const Rgb& b, double t)
{
    // Values of t outside 0..1 would extrapolate past either colour, so they are clamped first.
    t = std::clamp(t, 0.0, 1.0);
    Rgb result;
    for (std::size_t i = 0; i < result.size(); ++i)
        result[i] = static_cast<int>(std::nearbyint(a[i] + (b[i] - a[i]) * t));
    return result;
}

// Assumes each component is within 0..255; a larger one would spill into the neighbouring byte.
std::uint32_t Opaque(const Rgb& c)
{
    return 0xFF000000u | static_cast<std::uint32_t>(c[0]) << 16 | static_cast<std::uint32_t>(c[1]) << 8 |
           static_cast<std::uint32_t>(c[2]);
}

// A spoken word: a few syllable bumps under a slow envelope.
double WaveHeight(int i, int count)
{
    // x runs from 0 at the first bar to 1 at the last, so count must be at least 2. The envelope
    // is 0 at both ends and 1 in the middle.
    const double x = static_cast<double>(i) / (count - 1);
    const double envelope = std::pow(std::sin(std::numbers::pi * x), 0.8);
    // This factor stays between 0.55 and 1.0, so the product with the envelope lies in 0..1.
    const double syllables =
        0.55 + 0.45 * std::abs(std::sin(7.3 * x * std::numbers::pi + 0.4)) * (0.6 + 0.4 * std::cos(19 * x));
    return envelope * syllables;
}

} // namespace

std::vector<std::uint32_t> DrawSplashPicture()
{
    constexpr int w = kSplashPictureWidth;
    constexpr int h = kSplashPictureHeight;
    constexpr Rgb top{22, 36, 58};
    constexpr Rgb bottom{9, 14, 24};
    constexpr Rgb glow{40, 92, 160};
    constexpr Rgb barLow{0, 122, 204};
    constexpr Rgb barHigh{131, 176, 229};
    constexpr int bars = 38;
    constexpr int barWidth = 6;
    constexpr int barPitch = barWidth + 3;
    // 38 bars at a pitch of 9 pixels, less the gap after the last bar, gives 339 pixels, which are
    // centred by x0.
    constexpr int span = bars * barPitch - 3;
    constexpr int x0 = (w - span) / 2;
    constexpr int mid = 92;

    std::array<int, bars> amplitude{};
    for (int i = 0; i < bars; ++i)
        amplitude[static_cast<std::size_t>(i)] = static_cast<int>(6 + 44 * WaveHeight(i, bars));

    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * w;
        const Rgb background = Mix(top, bottom, static_cast<double>(y) / (h - 1));
        std::fill(row, row + w, Opaque(background));
        // Soft light behind the wave: an ellipse, outside which it adds nothing.
        const double dy = (y - mid) / 70.0;
        if (std::abs(dy) < 1.0) {
            // This is the half-width of the ellipse (radius 200 across, 70 down) at this row. The
            // extra pixel keeps the edge pixels inside the loop, and the clamps keep the span
            // within the row.
            const double reach = 200.0 * std::sqrt(1.0 - dy * dy) + 1.0;
            const int from = std::max(0, static_cast<int>(w / 2.0 - reach));
            const int to = std::min(w, static_cast<int>(w / 2.0 + reach) + 1);
            for (int x = from; x < to; ++x) {
                const double dx = (x - w / 2.0) / 200.0;
                const double d = std::sqrt(dx * dx + dy * dy);
                if (d < 1.0)
                    row[x] = Opaque(Mix(background, glow, (1.0 - d) * 0.45));
            }
        }
        // Bars of the wave, mirrored around the middle line; a bar's row is one colour.
        const int fromMid = std::abs(y - mid);
        for (int i = 0; i < bars; ++i) {
            const int amp = amplitude[static_cast<std::size_t>(i)];
            if (fromMid <= amp) {
                // The colour is barHigh on the middle line and barLow at the tip. For amp = 50 and
                // fromMid = 25, the blend is halfway between them. The max guards against a zero
                // height.
                const std::uint32_t c =
                    Opaque(Mix(barHigh, barLow, static_cast<double>(fromMid) / std::max(amp, 1)));
                std::fill_n(row + x0 + i * barPitch, barWidth, c);
            }
        }
        // A thin rule under the art, above the message line.
        if (y == 170) {
            for (int x = 40; x < w - 40; ++x) {
                // The existing pixel is blended 60% toward barLow, so the gradient and glow still
                // show through the rule.
                const std::uint32_t p = row[x];
                row[x] = Opaque(Mix({static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF),
                                     static_cast<int>(p & 0xFF)},
                                    barLow, 0.6));
            }
        }
    }
    return pixels;
}

} // namespace malvory
