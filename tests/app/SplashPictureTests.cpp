#include "app/desktop/SplashPicture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace malvory {

// The reference drawing of the same picture, generated at build time by scripts/make-images.py.
extern const int kSplashWidth;
extern const int kSplashHeight;
extern const std::uint32_t kSplashPixels[];

namespace {

// Channels may differ by one step where two maths libraries round a boundary case apart.
bool Close(std::uint32_t a, std::uint32_t b)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int x = static_cast<int>((a >> shift) & 0xFF);
        const int y = static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(x - y) > (shift == 24 ? 0 : 1))
            return false;
    }
    return true;
}

TEST(SplashPicture, MatchesTheReferenceDrawingPixelForPixel)
{
    ASSERT_EQ(kSplashPictureWidth, kSplashWidth);
    ASSERT_EQ(kSplashPictureHeight, kSplashHeight);
    const auto pixels = DrawSplashPicture();
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kSplashWidth) * kSplashHeight);
    int exact = 0;
    for (int y = 0; y < kSplashHeight; ++y) {
        for (int x = 0; x < kSplashWidth; ++x) {
            const auto i = static_cast<std::size_t>(y) * kSplashWidth + x;
            ASSERT_TRUE(Close(pixels[i], kSplashPixels[i]))
                << "at (" << x << ", " << y << "): " << std::hex << pixels[i] << " against " << kSplashPixels[i];
            exact += pixels[i] == kSplashPixels[i];
        }
    }
    // A near miss everywhere would be a different picture, not a rounding case.
    EXPECT_GE(exact, kSplashWidth * kSplashHeight * 999 / 1000);
}

} // namespace
} // namespace malvory
