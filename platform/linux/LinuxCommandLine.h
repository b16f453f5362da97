#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace malvory {

// Splits a parameter text into arguments the way a POSIX shell quotes words, without expanding anything:
// white space separates, '...' is literal, "..." honours \" \\ \$ \`, an unquoted backslash escapes the
// next character. An unterminated quote runs to the end of the text.
std::vector<std::wstring> SplitCommandLine(std::wstring_view text);

} // namespace malvory
