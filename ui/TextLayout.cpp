/*
 * Cuts text into lines at break characters, then greedily fills each line word by word, asking the
 * caller's measure function for each trial line's width. SplitLines returns views into the
 * caller's text, which must outlive them, while WrapText copies its results into owned strings.
 */
#include "ui/TextLayout.h"

namespace malvory {

std::vector<std::wstring_view> SplitLines(std::wstring_view text)
{
    std::vector<std::wstring_view> lines;
    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
        wchar_t c = text[i];
        if (c != L'\r' && c != L'\n') {
            ++i;
            continue;
        }
        lines.push_back(text.substr(start, i - start));
        // A pair of different break characters counts once.
        if (i + 1 < text.size() && (text[i + 1] == L'\r' || text[i + 1] == L'\n') && text[i + 1] != c)
            ++i;
        // Steps past the break, so for "a\r\nb" start lands on 'b'.
        start = ++i;
    }
    lines.push_back(text.substr(start));
    return lines;
}

std::vector<std::wstring> WrapText(std::wstring_view text, int width,
                                   const std::function<int(std::wstring_view)>& measure)
{
    std::vector<std::wstring> out;
    for (std::wstring_view line : SplitLines(text)) {
        std::wstring current;
        size_t pos = 0;
        bool any = false;
        while (pos <= line.size()) {
            size_t space = line.find(L' ', pos);
            std::wstring_view word =
                line.substr(pos, space == std::wstring_view::npos ? std::wstring_view::npos : space - pos);
            std::wstring candidate = current;
            if (any)
                candidate += L' ';
            candidate += word;
            // The first word always stays; if "ab cd" measures too wide, "ab" is pushed and "cd"
            // starts the next line.
            if (any && measure(candidate) > width) {
                out.push_back(current);
                current = std::wstring(word);
            } else {
                current = std::move(candidate);
            }
            any = true;
            if (space == std::wstring_view::npos)
                break;
            pos = space + 1;
        }
        // An empty input line still yields one empty output line.
        out.push_back(current);
    }
    return out;
}

} // namespace malvory
