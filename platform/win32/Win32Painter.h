#pragma once

#include "platform/ClipStack.h"
#include "platform/Painter.h"
#include "platform/win32/Win32Connection.h"

namespace malvory {

struct Image;

// A 32-bit top-down device-independent bitmap of the image's size: our 0xAARRGGBB pixels as they are kept.
BITMAPINFO BitmapInfoOf(const Image& image);

// Paints into a memory bitmap of the window's size; the window copies it to the screen once, so nothing flickers.
class Win32Painter final : public Painter {
public:
    Win32Painter(HDC target, int width, int height);
    ~Win32Painter() override;
    Win32Painter(const Win32Painter&) = delete;
    Win32Painter& operator=(const Win32Painter&) = delete;

    void FillRect(Rect rect, Colour colour) override;
    void DrawImage(const Image& image, Point topLeft) override;
    void DrawTextRun(Point topLeft, std::wstring_view text, const Font& font, Colour colour) override;
    int TextWidth(std::wstring_view text, const Font& font) override;
    void SetOrigin(Point origin) override { m_origin = origin; }
    void PushClip(Rect rect) override;
    void PopClip() override;

    // Copies the painted area to the window's device context.
    void CopyTo(HDC target);
    // The memory device context, for a system control that draws itself into the bitmap.
    HDC Context() const { return m_memory; }

private:
    // Clips the bitmap's drawing to the current clip.
    void ApplyClip();

    int m_width;
    int m_height;
    Point m_origin;
    ClipStack m_clips;
    HDC m_memory;
    HBITMAP m_bitmap;
    HGDIOBJ m_previousBitmap;
    HGDIOBJ m_previousFont;
};

// The GDI colour of one of ours.
inline COLORREF Win32ColourOf(Colour colour)
{
    return RGB(colour.red, colour.green, colour.blue);
}

// The GDI font behind a platform font.
HFONT Win32FontOf(const Font& font);

} // namespace malvory
