/*
 * Draws into one shared off-screen pixmap with core X calls and Xft, then copies the finished
 * frame to a window. Each painter takes the back buffer sized for its window and keeps a clip
 * stack whose top applies to both the GC and the Xft draw. It offsets every drawing call by its
 * origin. Colours become pixel values by scaling each 8-bit channel into the visual's masks.
 * Images are uploaded once into pixmaps cached by their pixel pointer until ForgetImage. Painters
 * share the buffer, GC and draw, so they must not overlap in time.
 */
#include "platform/x11/X11Painter.h"

#include "platform/Font.h"
#include "platform/Image.h"

#include <algorithm>
#include <map>
#include <vector>

namespace malvory {

namespace {

// One back buffer for every window, grown to the largest; windows paint one after another.
struct BackBuffer {
    Pixmap pixmap = 0;
    int width = 0;
    int height = 0;
    // Created once and kept across pixmap replacements; a GC serves any drawable with the same
    // root and depth.
    GC gc = nullptr;
    XftDraw* draw = nullptr;
};

BackBuffer& Buffer(int width, int height)
{
    static BackBuffer buffer;
    X11Connection& x = X11();
    // The buffer only grows, each side to the larger of the old and requested sizes: 800x600 after
    // 1024x400 gives 1024x600. Old contents are lost.
    if (width > buffer.width || height > buffer.height) {
        // The Xft draw refers to the old pixmap, so it is destroyed before that pixmap is freed.
        if (buffer.draw)
            XftDrawDestroy(buffer.draw);
        if (buffer.pixmap)
            XFreePixmap(x.display, buffer.pixmap);
        buffer.width = std::max(width, buffer.width);
        buffer.height = std::max(height, buffer.height);
        buffer.pixmap = XCreatePixmap(x.display, x.root, buffer.width, buffer.height, x.depth);
        buffer.draw = XftDrawCreate(x.display, buffer.pixmap, x.visual, x.colormap);
        if (!buffer.gc)
            buffer.gc = XCreateGC(x.display, buffer.pixmap, 0, nullptr);
    }
    return buffer;
}

// Counts the trailing zero bits of a channel mask; 0xFF00 gives 8, and a zero mask gives 0.
int Shift(unsigned long mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

unsigned long Scale(unsigned value, unsigned long mask)
{
    unsigned long bits = mask >> Shift(mask);
    // Maps 0-255 onto the mask's width: for the 5-bit mask 0xF800, 255 gives 31 << 11 and 128
    // gives 15 << 11.
    return ((value * bits / 255) << Shift(mask)) & mask;
}

std::map<const std::uint32_t*, Pixmap>& PixmapCache()
{
    // Keyed by pixel pointer, so pixels replaced at the same address keep showing the old pixmap
    // until ForgetImage.
    static std::map<const std::uint32_t*, Pixmap> cache;
    return cache;
}

// The common true-colour layout holds 0x00RRGGBB in host order already: rows are copied, not converted.
bool HoldsHostRgb(const XImage& picture)
{
    const std::uint32_t one = 1;
    // Finds the host byte order at run time from the first byte of the value 1.
    const bool littleEndian = *reinterpret_cast<const unsigned char*>(&one) == 1;
    return picture.bits_per_pixel == 32 && picture.red_mask == 0xFF0000 && picture.green_mask == 0xFF00 &&
           picture.blue_mask == 0xFF && picture.byte_order == (littleEndian ? LSBFirst : MSBFirst);
}

// Pictures are uploaded once and kept until ForgetImage.
Pixmap PixmapOf(const Image& image)
{
    auto& cache = PixmapCache();
    auto it = cache.find(image.pixels);
    if (it != cache.end())
        return it->second;
    X11Connection& x = X11();
    Pixmap pixmap = XCreatePixmap(x.display, x.root, image.width, image.height, x.depth);
    // Created without data, so Xlib works out bytes_per_line from the width, the depth and 32-bit
    // padding; the buffer is attached next.
    XImage* picture = XCreateImage(x.display, x.visual, x.depth, ZPixmap, 0, nullptr, image.width, image.height, 32, 0);
    std::vector<char> data(static_cast<size_t>(picture->bytes_per_line) * image.height);
    picture->data = data.data();
    if (HoldsHostRgb(*picture)) {
        for (int y = 0; y < image.height; ++y) {
            auto* row =
                reinterpret_cast<std::uint32_t*>(data.data() + static_cast<size_t>(y) * picture->bytes_per_line);
            const std::uint32_t* source = image.pixels + static_cast<size_t>(y) * image.width;
            // Only the alpha byte is dropped; the layout matches otherwise.
            std::transform(source, source + image.width, row, [](std::uint32_t argb) { return argb & 0xFFFFFFu; });
        }
    } else {
        for (int y = 0; y < image.height; ++y) {
            for (int xPos = 0; xPos < image.width; ++xPos) {
                const std::uint32_t argb = image.pixels[y * image.width + xPos];
                // Other layouts go pixel by pixel through PixelOf, which places each channel into
                // the visual's masks.
                XPutPixel(picture, xPos, y,
                          X11Painter::PixelOf({static_cast<std::uint8_t>(argb >> 16),
                                               static_cast<std::uint8_t>(argb >> 8), static_cast<std::uint8_t>(argb)}));
            }
        }
    }
    GC gc = XCreateGC(x.display, pixmap, 0, nullptr);
    XPutImage(x.display, pixmap, gc, picture, 0, 0, 0, 0, image.width, image.height);
    XFreeGC(x.display, gc);
    // The vector owns the pixels; detaching them keeps XDestroyImage from freeing memory it did
    // not allocate.
    picture->data = nullptr;
    XDestroyImage(picture);
    cache.emplace(image.pixels, pixmap);
    return pixmap;
}

XftColor XftColourOf(Colour colour)
{
    XftColor result;
    result.pixel = X11Painter::PixelOf(colour);
    // Multiplying by 257 widens 8 bits to 16 exactly: 255 becomes 65535 and 128 becomes 32896.
    // Alpha is opaque.
    result.color = {static_cast<unsigned short>(colour.red * 257), static_cast<unsigned short>(colour.green * 257),
                    static_cast<unsigned short>(colour.blue * 257), 0xFFFF};
    return result;
}

} // namespace

void ForgetImage(const Image& image)
{
    auto& cache = PixmapCache();
    auto it = cache.find(image.pixels);
    if (it == cache.end())
        return;
    XFreePixmap(X11().display, it->second);
    cache.erase(it);
}

unsigned long X11Painter::PixelOf(Colour colour)
{
    const Visual* visual = X11().visual;
    return Scale(colour.red, visual->red_mask) | Scale(colour.green, visual->green_mask) |
           Scale(colour.blue, visual->blue_mask);
}

X11Painter::X11Painter(int width, int height) : m_width(width), m_height(height), m_clips({0, 0, width, height})
{
    // The shared pixmap may be larger than m_width by m_height when an earlier window was bigger.
    BackBuffer& buffer = Buffer(width, height);
    m_buffer = buffer.pixmap;
    m_gc = buffer.gc;
    m_draw = buffer.draw;
    ApplyClip();
}

X11Painter::~X11Painter()
{
    // Clears the clip on the shared GC and draw, so the next painter starts unclipped.
    XSetClipMask(X11().display, m_gc, None);
    XftDrawSetClip(m_draw, nullptr);
}

void X11Painter::ApplyClip()
{
    const Rect clip = m_clips.Current();
    // Coordinates are cast to X's 16-bit fields; an inverted clip gets zero width or height and
    // hides everything.
    XRectangle rectangle{static_cast<short>(clip.left), static_cast<short>(clip.top),
                         static_cast<unsigned short>(std::max(0, clip.Width())),
                         static_cast<unsigned short>(std::max(0, clip.Height()))};
    XSetClipRectangles(X11().display, m_gc, 0, 0, &rectangle, 1, Unsorted);
    XftDrawSetClipRectangles(m_draw, 0, 0, &rectangle, 1);
}

void X11Painter::PushClip(Rect rect)
{
    // Stored in buffer coordinates, so a later change of origin does not move clips already
    // pushed.
    m_clips.Push(rect.Offset(m_origin.x, m_origin.y));
    ApplyClip();
}

void X11Painter::PopClip()
{
    m_clips.Pop();
    ApplyClip();
}

void X11Painter::FillRect(Rect rect, Colour colour)
{
    if (rect.IsEmpty())
        return;
    Display* display = X11().display;
    XSetForeground(display, m_gc, PixelOf(colour));
    XFillRectangle(display, m_buffer, m_gc, rect.left + m_origin.x, rect.top + m_origin.y, rect.Width(), rect.Height());
}

void X11Painter::DrawImage(const Image& image, Point topLeft)
{
    if (!image.pixels || image.width <= 0 || image.height <= 0)
        return;
    // The whole image is copied unscaled; the GC's clip trims it.
    XCopyArea(X11().display, PixmapOf(image), m_buffer, m_gc, 0, 0, image.width, image.height, topLeft.x + m_origin.x,
              topLeft.y + m_origin.y);
}

void X11Painter::DrawTextRun(Point topLeft, std::wstring_view text, const Font& font, Colour colour)
{
    if (text.empty())
        return;
    XftColor xftColour = XftColourOf(colour);
    int x = topLeft.x + m_origin.x;
    // Xft positions text by its baseline, so the top is moved down by the ascent.
    const int baseline = topLeft.y + m_origin.y + font.Ascent();
    // Drawn in pieces, and only those that reach into the clip: one request for a long run would overflow
    // what Xlib can keep track of.
    constexpr int kPiece = 256;
    const Rect clip = m_clips.Current();
    X11ForEachFontRun(font, X11Codepoints(text), [&](XftFont* face, const FcChar32* run, int length) {
        // Stops once the pen passes the clip's right edge, since nothing further can show.
        for (int start = 0; start < length && x < clip.right; start += kPiece) {
            const int count = std::min(kPiece, length - start);
            XGlyphInfo extents;
            XftTextExtents32(X11().display, face, run + start, count, &extents);
            // A glyph's ink may reach a little past its advance.
            if (x + extents.xOff + font.Height() > clip.left)
                XftDrawString32(m_draw, &xftColour, face, x, baseline, run + start, count);
            // The pen advances even over skipped pieces, so later pieces keep their true
            // positions.
            x += extents.xOff;
        }
    });
}

int X11Painter::TextWidth(std::wstring_view text, const Font& font)
{
    return MeasureText(text, font);
}

void X11Painter::CopyTo(::Window window)
{
    // The clip is cleared first, so the full window area is copied from the buffer's top-left
    // corner.
    XSetClipMask(X11().display, m_gc, None);
    XCopyArea(X11().display, m_buffer, window, m_gc, 0, 0, m_width, m_height, 0, 0);
}

} // namespace malvory
