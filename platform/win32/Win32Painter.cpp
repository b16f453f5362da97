/*
 * Win32Painter draws into a memory bitmap that is compatible with the window's context. Every draw
 * call adds the current origin to its coordinates. Clips are stored on the stack in bitmap
 * coordinates and applied as a GDI clip region after each push or pop. CopyTo then blits the whole
 * bitmap to the window.
 */
#include "platform/win32/Win32Painter.h"

#include "platform/Font.h"
#include "platform/Image.h"

#include <algorithm>

namespace malvory {

// The initialiser list runs in declaration order, so m_memory exists before the bitmap is made and
// selected. A zero-sized window still gets a 1×1 bitmap.
Win32Painter::Win32Painter(HDC target, int width, int height)
    : m_width(width), m_height(height), m_clips({0, 0, width, height}), m_memory(CreateCompatibleDC(target)),
      m_bitmap(CreateCompatibleBitmap(target, std::max(1, width), std::max(1, height))),
      m_previousBitmap(SelectObject(m_memory, m_bitmap)), m_previousFont(GetCurrentObject(m_memory, OBJ_FONT))
{
    // Text is drawn without filling its cell, over whatever FillRect left; y names the cell's top,
    // and the current position is neither used nor moved.
    SetBkMode(m_memory, TRANSPARENT);
    SetTextAlign(m_memory, TA_LEFT | TA_TOP | TA_NOUPDATECP);
}

Win32Painter::~Win32Painter()
{
    // A bitmap still selected into a context cannot be deleted, so both original objects are
    // restored first. Fonts belong to their Font objects and are not deleted here.
    SelectObject(m_memory, m_previousFont);
    SelectObject(m_memory, m_previousBitmap);
    DeleteObject(m_bitmap);
    DeleteDC(m_memory);
}

void Win32Painter::ApplyClip()
{
    if (m_clips.IsWholeWindow()) {
        // A null region removes all clipping.
        SelectClipRgn(m_memory, nullptr);
        return;
    }
    const Rect clip = m_clips.Current();
    HRGN region = CreateRectRgn(clip.left, clip.top, clip.right, clip.bottom);
    // The context keeps its own copy of the region, so the handle is deleted at once.
    SelectClipRgn(m_memory, region);
    DeleteObject(region);
}

void Win32Painter::PushClip(Rect rect)
{
    // Stored after offsetting, so a later SetOrigin does not move the clip: with origin (10,20),
    // the rect (0,0,5,5) clips to (10,20,15,25).
    m_clips.Push(rect.Offset(m_origin.x, m_origin.y));
    ApplyClip();
}

void Win32Painter::PopClip()
{
    m_clips.Pop();
    ApplyClip();
}

void Win32Painter::FillRect(Rect rect, Colour colour)
{
    if (rect.IsEmpty())
        return;
    const Rect r = rect.Offset(m_origin.x, m_origin.y);
    const RECT native{r.left, r.top, r.right, r.bottom};
    // The stock DC brush takes its colour from SetDCBrushColor, so no brush is created for each
    // fill.
    SetDCBrushColor(m_memory, Win32ColourOf(colour));
    ::FillRect(m_memory, &native, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

// Pictures go to the device at every draw; nothing of them is kept.
void ForgetImage(const Image&) {}

BITMAPINFO BitmapInfoOf(const Image& image)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = image.width;
    info.bmiHeader.biHeight = -image.height; // top-down, as the pixels are kept
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

void Win32Painter::DrawImage(const Image& image, Point topLeft)
{
    if (!image.pixels || image.width <= 0 || image.height <= 0)
        return;
    BITMAPINFO info = BitmapInfoOf(image);
    // 0xAARRGGBB in memory order is a 32-bit DIB's blue, green, red and unused byte: no conversion.
    SetDIBitsToDevice(m_memory, topLeft.x + m_origin.x, topLeft.y + m_origin.y, image.width, image.height, 0, 0, 0,
                      image.height, image.pixels, &info, DIB_RGB_COLORS);
}

void Win32Painter::DrawTextRun(Point topLeft, std::wstring_view text, const Font& font, Colour colour)
{
    if (text.empty())
        return;
    // The font stays selected after the run; the destructor restores the context's original font.
    SelectObject(m_memory, Win32FontOf(font));
    SetTextColor(m_memory, Win32ColourOf(colour));
    ExtTextOutW(m_memory, topLeft.x + m_origin.x, topLeft.y + m_origin.y, 0, nullptr, text.data(),
                static_cast<UINT>(text.size()), nullptr);
}

int Win32Painter::TextWidth(std::wstring_view text, const Font& font)
{
    return MeasureText(text, font);
}

void Win32Painter::CopyTo(HDC target)
{
    // The clip stack's region is dropped before the copy, which always covers the whole bitmap
    // from (0,0).
    SelectClipRgn(m_memory, nullptr);
    BitBlt(target, 0, 0, m_width, m_height, m_memory, 0, 0, SRCCOPY);
}

} // namespace malvory
