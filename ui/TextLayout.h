#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace malvory {

// Splits at line breaks: "\r\n", "\n\r", a lone "\n" and a lone "\r" each end one line. A text ending in a break
// gives an empty last line.
std::vector<std::wstring_view> SplitLines(std::wstring_view text);

// Splits at line breaks and wraps each line at spaces so that it fits the width. A single word wider than
// the width stays whole on its own line (and is clipped by the caller).
std::vector<std::wstring> WrapText(std::wstring_view text, int width,
                                   const std::function<int(std::wstring_view)>& measure);

} // namespace malvory
