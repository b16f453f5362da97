/*
 * Turns font requests into shared GDI fonts and measures text with them. Font::Create keeps a weak
 * cache keyed by face, height and weight, so equal requests share one HFONT while any holder
 * lives. Win32Font reads its height and ascent once, when it is built, through the shared
 * measuring context. MeasureText selects the font into that same context and puts the previous
 * selection back after every use.
 */
#include "platform/Font.h"

#include "platform/win32/Win32Painter.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace malvory {

namespace {

// Metrics and widths are asked of one memory device context, shared by the user-interface thread.
HDC MeasuringContext()
{
    // Created on the first call and never deleted; every later call gets the same context.
    static HDC context = CreateCompatibleDC(nullptr);
    return context;
}

class Win32Font final : public Font {
public:
    explicit Win32Font(HFONT font) : m_font(font)
    {
        HDC context = MeasuringContext();
        // The previous object is put back, so the shared context never keeps this font selected
        // once it is deleted.
        HGDIOBJ previous = SelectObject(context, m_font);
        TEXTMETRICW metrics{};
        GetTextMetricsW(context, &metrics);
        SelectObject(context, previous);
        m_height = metrics.tmHeight;
        m_ascent = metrics.tmAscent;
    }
    // The HFONT belongs to this object alone; it is deleted when the last shared_ptr to the font
    // goes.
    ~Win32Font() override { DeleteObject(m_font); }
    Win32Font(const Win32Font&) = delete;
    Win32Font& operator=(const Win32Font&) = delete;

    int Height() const override { return m_height; }
    int Ascent() const override { return m_ascent; }
    HFONT Native() const { return m_font; }

private:
    HFONT m_font;
    int m_height = 0;
    int m_ascent = 0;
};

} // namespace

HFONT Win32FontOf(const Font& font)
{
    return static_cast<const Win32Font&>(font).Native();
}

std::shared_ptr<Font> Font::Create(const FontRequest& request)
{
    // Weak entries do not keep fonts alive: once every holder lets go, lock() gives null, a new
    // font is made and the entry is overwritten. Expired entries stay in the map.
    static std::map<std::tuple<std::wstring, int, int>, std::weak_ptr<Font>> cache;
    auto key = std::make_tuple(request.face, request.height, request.weight);
    if (auto cached = cache[key].lock())
        return cached;
    LOGFONTW logical{};
    // A positive height asks for the character cell (ascent plus descent), which is what the request names.
    logical.lfHeight = request.height;
    logical.lfWeight = request.weight;
    logical.lfCharSet = DEFAULT_CHARSET;
    logical.lfOutPrecision = OUT_TT_PRECIS;
    logical.lfQuality = CLEARTYPE_QUALITY;
    // At most LF_FACESIZE - 1 units are copied; the rest of the zeroed LOGFONTW is left as is, so
    // the name always ends with a terminator.
    const size_t length = std::min(request.face.size(), static_cast<size_t>(LF_FACESIZE - 1));
    std::copy_n(request.face.c_str(), length, logical.lfFaceName);
    HFONT font = CreateFontIndirectW(&logical);
    // On failure nothing is cached, so the next equal request tries again.
    if (!font)
        return nullptr;
    auto created = std::make_shared<Win32Font>(font);
    cache[key] = created;
    return created;
}

int MeasureText(std::wstring_view text, const Font& font)
{
    if (text.empty())
        return 0;
    HDC context = MeasuringContext();
    HGDIOBJ previous = SelectObject(context, Win32FontOf(font));
    SIZE size{};
    GetTextExtentPoint32W(context, text.data(), static_cast<int>(text.size()), &size);
    SelectObject(context, previous);
    return size.cx;
}

} // namespace malvory
