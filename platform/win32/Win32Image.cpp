#include "platform/win32/Win32Image.h"

#include "platform/win32/Win32Painter.h"

#include <cstdlib>

namespace malvory {

namespace {

// The number the resource script gives the splash picture.
constexpr int kSplashBitmapId = 143;

// The rows of a bitmap, asked for in our own form; a resource keeps its rows bottom-up.
std::optional<OwnedImage> ReadPixels(HBITMAP bitmap)
{
    BITMAP size{};
    if (GetObjectW(bitmap, sizeof size, &size) != sizeof size || size.bmWidth <= 0 || size.bmHeight == 0)
        return std::nullopt;
    OwnedImage image{size.bmWidth, std::abs(size.bmHeight), {}};
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    BITMAPINFO format = BitmapInfoOf(image.View());
    HDC device = CreateCompatibleDC(nullptr);
    if (device == nullptr)
        return std::nullopt;
    const int rows =
        GetDIBits(device, bitmap, 0, static_cast<UINT>(image.height), image.pixels.data(), &format, DIB_RGB_COLORS);
    DeleteDC(device);
    if (rows != image.height)
        return std::nullopt;
    // A bitmap of 24 bits leaves the fourth byte zero; the picture is opaque whatever its depth.
    for (std::uint32_t& pixel : image.pixels)
        pixel |= 0xFF000000u;
    return image;
}

} // namespace

std::optional<OwnedImage> Win32BitmapResource(HMODULE module, int id)
{
    // A DIB section keeps the bitmap's own colours; a device bitmap would take the screen's depth.
    const auto bitmap =
        static_cast<HBITMAP>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (bitmap == nullptr)
        return std::nullopt;
    auto image = ReadPixels(bitmap);
    DeleteObject(bitmap);
    return image;
}

std::optional<OwnedImage> CarriedSplashPicture()
{
    return Win32BitmapResource(GetModuleHandleW(nullptr), kSplashBitmapId);
}

} // namespace malvory
