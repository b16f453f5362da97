/*
 * Supplies the shell's default fill-and-open behaviour and the check that tells an address scheme
 * from a plain path.
 */
#include "common/Shell.h"

#include "common/Text.h"

namespace malvory {

ShellOutcome Shell::OpenWithInsertion(const std::wstring& text, const std::wstring& placeholder,
                                      const std::wstring& insertion)
{
    return Open(ReplaceAll(text, placeholder, insertion), L"");
}

bool IsAddress(std::wstring_view text)
{
    auto isLetter = [](wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); };
    auto isDigit = [](wchar_t c) { return c >= L'0' && c <= L'9'; };
    if (text.empty() || !isLetter(text[0]))
        return false;
    size_t index = 1;
    while (index < text.size() && (isLetter(text[index]) || isDigit(text[index]) || text[index] == L'+' ||
                                   text[index] == L'-' || text[index] == L'.'))
        ++index;
    // The scheme needs two or more characters before the colon, so "C:\x" stops at index 1 and
    // fails, while "https:" stops at index 5 on ':'.
    return index >= 2 && index < text.size() && text[index] == L':';
}

} // namespace malvory
