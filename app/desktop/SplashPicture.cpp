#include "app/desktop/SplashPicture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace malvory {

namespace {

using Rgb = std::array<int, 3>;

// Halves go to the even neighbour, as the colours were first worked out; the values are never negative.
int RoundHalfEven(double value)
{
    const auto whole = static_cast<int>(value);
    const double fraction = value - whole;
    return fraction > 0.5 || (fraction == 0.5 && whole % 2 != 0) ? whole + 1 : whole;
}

Rgb Mix(const Rgb& a, const Rgb& b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    Rgb result;
    for (std::size_t i = 0; i < result.size(); ++i)
        result[i] = RoundHalfEven(a[i] + (b[i] - a[i]) * t);
    return result;
}

std::uint32_t Opaque(const Rgb& c)
{
    return 0xFF000000u | static_cast<std::uint32_t>(c[0]) << 16 | static_cast<std::uint32_t>(c[1]) << 8 |
           static_cast<std::uint32_t>(c[2]);
}

// Half-heights of the wave's bars in whole pixels: a spoken word, a few syllable bumps under a slow envelope
// (wave_height in scripts/make-images.py). Kept as numbers, the drawing needs no call into the maths library,
// whose pages would otherwise stay mapped for a picture shown half a second.
constexpr std::array<int, 38> kBarHalfHeights{6,  11, 15, 17, 16, 18, 21, 24, 26, 26, 28, 38, 44,
                                              42, 34, 32, 36, 35, 33, 31, 31, 37, 43, 43, 35, 30,
                                              36, 36, 30, 24, 21, 21, 20, 19, 16, 12, 11, 6};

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
    constexpr int bars = static_cast<int>(kBarHalfHeights.size());
    constexpr int barWidth = 6;
    constexpr int barPitch = barWidth + 3;
    constexpr int span = bars * barPitch - 3;
    constexpr int x0 = (w - span) / 2;
    constexpr int mid = 92;

    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * w;
        const Rgb background = Mix(top, bottom, static_cast<double>(y) / (h - 1));
        std::fill(row, row + w, Opaque(background));
        // Soft light behind the wave: an ellipse, outside which it adds nothing.
        const double dy = (y - mid) / 70.0;
        if (std::abs(dy) < 1.0) {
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
            const int amp = kBarHalfHeights[static_cast<std::size_t>(i)];
            if (fromMid <= amp) {
                const std::uint32_t c = Opaque(Mix(barHigh, barLow, static_cast<double>(fromMid) / std::max(amp, 1)));
                std::fill_n(row + x0 + i * barPitch, barWidth, c);
            }
        }
        // A thin rule under the art, above the message line.
        if (y == 170) {
            for (int x = 40; x < w - 40; ++x) {
                const std::uint32_t p = row[x];
                row[x] = Opaque(
                    Mix({static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p & 0xFF)},
                        barLow, 0.6));
            }
        }
    }
    return pixels;
}

OwnedImage ResizePicture(OwnedImage picture, int width, int height)
{
    if ((picture.width == width && picture.height == height) || picture.width <= 0 || picture.height <= 0 ||
        width <= 0 || height <= 0)
        return picture;
    // Not Boost.GIL's bilinear sampler: it truncates its weighted sums, which darkens the picture by a step.
    // Pixel centres map onto pixel centres; the edges repeat outward.
    struct Tap {
        int low, high;
        double weight; // of high
    };
    const auto taps = [](int from, int to) {
        std::vector<Tap> result(static_cast<std::size_t>(to));
        for (int i = 0; i < to; ++i) {
            const double at = std::clamp((i + 0.5) * from / to - 0.5, 0.0, from - 1.0);
            const int low = static_cast<int>(at);
            result[static_cast<std::size_t>(i)] = {low, std::min(low + 1, from - 1), at - low};
        }
        return result;
    };
    const std::vector<Tap> across = taps(picture.width, width);
    const std::vector<Tap> down = taps(picture.height, height);
    OwnedImage resized{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    const auto at = [&picture](int x, int y) {
        return picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
    };
    for (int y = 0; y < height; ++y) {
        const Tap& row = down[static_cast<std::size_t>(y)];
        for (int x = 0; x < width; ++x) {
            const Tap& column = across[static_cast<std::size_t>(x)];
            const std::uint32_t corners[4] = {at(column.low, row.low), at(column.high, row.low),
                                              at(column.low, row.high), at(column.high, row.high)};
            const double weights[4] = {(1 - column.weight) * (1 - row.weight), column.weight * (1 - row.weight),
                                       (1 - column.weight) * row.weight, column.weight * row.weight};
            std::uint32_t pixel = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                double channel = 0;
                for (int i = 0; i < 4; ++i)
                    channel += weights[i] * static_cast<double>(corners[i] >> shift & 0xFF);
                pixel |= static_cast<std::uint32_t>(std::clamp(RoundHalfEven(channel), 0, 255)) << shift;
            }
            resized.pixels[static_cast<std::size_t>(y) * width + x] = pixel;
        }
    }
    return resized;
}

} // namespace malvory
