/*
 * Implements the platform font on Xft. Font::Create opens a face through fontconfig and rescales
 * it so that ascent plus descent approaches the requested height. It shares each font through a
 * weak-pointer cache keyed by face, height and weight. Each X11Font collects fallback fonts on
 * demand for characters its primary face lacks, and remembers characters that no font covers.
 * X11ForEachFontRun splits a codepoint string into runs that share one face; both measuring here
 * and drawing in the painter walk these runs, so measured widths and drawn glyphs agree.
 */
#include "platform/Font.h"

#include "common/Text.h"
#include "platform/x11/X11Painter.h"

#include <cmath>
#include <fontconfig/fontconfig.h>
#include <map>
#include <tuple>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace malvory {

namespace {

class X11Font final : public Font {
public:
    explicit X11Font(XftFont* font) : m_font(font) {}
    ~X11Font() override
    {
        // Once the connection is closed no Xlib call may follow, so the fonts are left unclosed.
        if (!X11IsOpen())
            return;
        for (XftFont* fallback : m_fallbacks)
            XftFontClose(X11().display, fallback);
        XftFontClose(X11().display, m_font);
    }
    X11Font(const X11Font&) = delete;
    X11Font& operator=(const X11Font&) = delete;

    // The cell height; Create rescales the font so that this comes near the requested height.
    int Height() const override { return m_font->ascent + m_font->descent; }
    int Ascent() const override { return m_font->ascent; }
    XftFont* Native() const { return m_font; }
    XftFont* FontFor(FcChar32 character) const;

private:
    XftFont* m_font;
    // Fonts found for characters this one lacks, and the characters no font on the system has.
    mutable std::vector<XftFont*> m_fallbacks;
    // Mutable because FontFor is const, yet it grows both caches as characters are looked up.
    mutable std::unordered_set<FcChar32> m_misses;
};

XftFont* X11Font::FontFor(FcChar32 character) const
{
    Display* display = X11().display;
    // A known miss returns the primary face at once, so a character that no font has costs only
    // one fontconfig search.
    if (XftCharExists(display, m_font, character) || m_misses.count(character))
        return m_font;
    for (XftFont* fallback : m_fallbacks)
        if (XftCharExists(display, fallback, character))
            return fallback;
    // Ask fontconfig for a font of the same size, weight and slant that has the character.
    FcPattern* pattern = FcPatternCreate();
    // Only properties present in the primary font's pattern are copied, so the fallback keeps its
    // size, weight and slant where these are known.
    for (const char* property : {FC_PIXEL_SIZE, FC_WEIGHT, FC_SLANT}) {
        FcValue value;
        if (FcPatternGet(m_font->pattern, property, 0, &value) == FcResultMatch)
            FcPatternAdd(pattern, property, value, FcTrue);
    }
    FcCharSet* charset = FcCharSetCreate();
    FcCharSetAddChar(charset, character);
    FcPatternAddCharSet(pattern, FC_CHARSET, charset);
    // The pattern holds its own reference to the set, so the local one is released straight away.
    FcCharSetDestroy(charset);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcResult result;
    FcPattern* match = XftFontMatch(display, X11().screen, pattern, &result);
    FcPatternDestroy(pattern);
    XftFont* found = match ? XftFontOpenPattern(display, match) : nullptr;
    // XftFontOpenPattern takes ownership of the match only on success; on failure the match is
    // destroyed here.
    if (match && !found)
        FcPatternDestroy(match);
    // The best match may still lack the character; such a font is closed and the character is
    // recorded as a miss.
    if (found && XftCharExists(display, found, character)) {
        m_fallbacks.push_back(found);
        return found;
    }
    if (found)
        XftFontClose(display, found);
    m_misses.insert(character);
    return m_font;
}

// Debian's fonts-wine ships a free Tahoma outside fontconfig's folders; the program's faces come from it.
void AddWineFontsOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    FcInit();
    const char* files[] = {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"};
    for (const char* file : files)
        if (access(file, R_OK) == 0)
            FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file));
}

XftFont* Open(const std::string& face, double pixelSize, int weight)
{
    X11Connection& x = X11();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixelSize);
    // The request's weight is on the OpenType scale (for example 400 or 700) and is converted to
    // fontconfig's scale.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcResult result;
    FcPattern* match = XftFontMatch(x.display, x.screen, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return nullptr;
    XftFont* font = XftFontOpenPattern(x.display, match);
    if (!font)
        FcPatternDestroy(match);
    return font;
}

} // namespace

std::vector<FcChar32> X11Codepoints(std::wstring_view text)
{
    // Each wchar_t becomes one codepoint, with no decoding of surrogates.
    return std::vector<FcChar32>(text.begin(), text.end());
}

XftFont* X11FontOf(const Font& font)
{
    return static_cast<const X11Font&>(font).Native();
}

void X11ForEachFontRun(const Font& font, const std::vector<FcChar32>& codepoints,
                       const std::function<void(XftFont*, const FcChar32*, int)>& run)
{
    const auto& own = static_cast<const X11Font&>(font);
    size_t start = 0;
    XftFont* current = nullptr;
    for (size_t i = 0; i < codepoints.size(); ++i) {
        XftFont* next = own.FontFor(codepoints[i]);
        // A run is emitted only when the face changes after at least one character. For faces A A
        // B, run A of length 2 goes out at i = 2, and B of length 1 goes out after the loop.
        if (next != current && i > start) {
            run(current, codepoints.data() + start, static_cast<int>(i - start));
            start = i;
        }
        current = next;
    }
    // Emits the final run; for empty input run is never called.
    if (start < codepoints.size())
        run(current, codepoints.data() + start, static_cast<int>(codepoints.size() - start));
}

int MeasureText(std::wstring_view text, const Font& font)
{
    if (text.empty())
        return 0;
    int width = 0;
    X11ForEachFontRun(font, X11Codepoints(text), [&](XftFont* face, const FcChar32* run, int length) {
        XGlyphInfo extents;
        XftTextExtents32(X11().display, face, run, length, &extents);
        // The width is the sum of each run's advance (xOff), not its ink extent.
        width += extents.xOff;
    });
    return width;
}

std::shared_ptr<Font> Font::Create(const FontRequest& request)
{
    static std::map<std::tuple<std::wstring, int, int>, std::weak_ptr<Font>> cache;
    auto key = std::make_tuple(request.face, request.height, request.weight);
    // operator[] inserts an empty entry for a new key, and lock on it gives null; an expired font
    // also gives null and is recreated.
    if (auto cached = cache[key].lock())
        return cached;
    AddWineFontsOnce();
    const std::string face = EncodeUtf8(request.face);
    // The height names the cell (ascent plus descent); fontconfig sizes the em, so measure once and rescale.
    XftFont* font = Open(face, request.height, request.weight);
    if (!font)
        return nullptr;
    const int cell = font->ascent + font->descent;
    if (cell > 0 && cell != request.height) {
        // Scales the pixel size by requested over measured cell and rounds to quarter pixels. For
        // height 16 and a cell of 19, 16*16/19 = 13.47, times 4 = 53.9, rounded to 54, giving
        // 13.5.
        const double scaled = std::floor(request.height * static_cast<double>(request.height) / cell * 4 + 0.5) / 4;
        // If the rescaled face fails to open, the first one is kept with its own cell height.
        if (XftFont* better = Open(face, scaled, request.weight)) {
            XftFontClose(X11().display, font);
            font = better;
        }
    }
    auto created = std::make_shared<X11Font>(font);
    cache[key] = created;
    return created;
}

} // namespace malvory
