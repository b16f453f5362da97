#include "app/desktop/SplashPicture.h"

#include "platform/Image.h"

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

// Left half opaque red, right half half-transparent blue: stretched, each half keeps its colour and side.
TEST(ResizePicture, StretchesToTheScaledSizeKeepingColoursAndSides)
{
    constexpr std::uint32_t kRed = 0xFFFF0000u;
    constexpr std::uint32_t kBlue = 0x800000FFu;
    OwnedImage source{8, 4, std::vector<std::uint32_t>(32)};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            source.pixels[static_cast<std::size_t>(y) * 8 + x] = x < 4 ? kRed : kBlue;
    struct Row {
        int width, height;
    };
    for (const Row& row : {Row{8, 4}, Row{12, 6}, Row{16, 8}}) {
        SCOPED_TRACE(testing::Message() << row.width << " x " << row.height);
        const OwnedImage resized = ResizePicture(source, row.width, row.height);
        ASSERT_EQ(resized.width, row.width);
        ASSERT_EQ(resized.height, row.height);
        ASSERT_EQ(resized.pixels.size(), static_cast<std::size_t>(row.width) * row.height);
        for (int y = 0; y < row.height; ++y) {
            EXPECT_EQ(resized.pixels[static_cast<std::size_t>(y) * row.width], kRed);
            EXPECT_EQ(resized.pixels[static_cast<std::size_t>(y) * row.width + row.width / 4], kRed);
            EXPECT_EQ(resized.pixels[static_cast<std::size_t>(y) * row.width + row.width * 3 / 4], kBlue);
            EXPECT_EQ(resized.pixels[static_cast<std::size_t>(y) * row.width + row.width - 1], kBlue);
        }
    }
}

} // namespace
} // namespace malvory
