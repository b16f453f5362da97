#pragma once

#include "platform/ClipStack.h"
#include "platform/Painter.h"
#include "platform/x11/X11Connection.h"

#include <X11/Xft/Xft.h>
#include <functional>
#include <vector>

namespace malvory {

// Paints into one shared back buffer; the window copies the buffer's corner to itself afterwards.
class X11Painter final : public Painter {
public:
    X11Painter(int width, int height);
    ~X11Painter() override;
    X11Painter(const X11Painter&) = delete;
    X11Painter& operator=(const X11Painter&) = delete;

    void FillRect(Rect rect, Colour colour) override;
    void DrawImage(const Image& image, Point topLeft) override;
    void DrawTextRun(Point topLeft, std::wstring_view text, const Font& font, Colour colour) override;
    int TextWidth(std::wstring_view text, const Font& font) override;
    void SetOrigin(Point origin) override { m_origin = origin; }
    void PushClip(Rect rect) override;
    void PopClip() override;

    // Copies the painted area to the window.
    void CopyTo(::Window window);

    static unsigned long PixelOf(Colour colour);

private:
    // Clips the buffer's drawing to the current clip.
    void ApplyClip();

    int m_width;
    int m_height;
    Point m_origin;
    ClipStack m_clips;
    Pixmap m_buffer;
    GC m_gc;
    XftDraw* m_draw;
};

// The Xft font behind a platform font.
XftFont* X11FontOf(const Font& font);

// The characters of text as fontconfig's code points.
std::vector<FcChar32> X11Codepoints(std::wstring_view text);

// Splits text into runs that one Xft font draws each: the font's own, or a system font that has the
// characters it lacks.
void X11ForEachFontRun(const Font& font, const std::vector<FcChar32>& codepoints,
                       const std::function<void(XftFont*, const FcChar32*, int)>& run);

} // namespace malvory
