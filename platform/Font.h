#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace malvory {

// Height is the character cell height in pixels (ascent plus descent); weight 400 is normal, 700 bold.
struct FontRequest {
    std::wstring face;
    int height = 16;
    int weight = 400;
};

class Font {
public:
    virtual ~Font() = default;
    virtual int Height() const = 0;
    virtual int Ascent() const = 0;

    // The closest font the system has; nothing only when the system has no fonts at all.
    static std::shared_ptr<Font> Create(const FontRequest& request);
};

// The advance width of a line of text, without a painter: input handling needs it too.
int MeasureText(std::wstring_view text, const Font& font);

} // namespace malvory
