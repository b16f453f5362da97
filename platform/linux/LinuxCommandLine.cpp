#include "platform/linux/LinuxCommandLine.h"

namespace malvory {

namespace {

// Only ASCII white space separates, as in a shell; a no-break space belongs to the word.
bool IsSeparator(wchar_t character)
{
    return character == L' ' || character == L'\t' || character == L'\n' || character == L'\r' || character == L'\v' ||
           character == L'\f';
}

bool IsEscapableInDoubleQuotes(wchar_t character)
{
    return character == L'"' || character == L'\\' || character == L'$' || character == L'`';
}

} // namespace

std::vector<std::wstring> SplitCommandLine(std::wstring_view text)
{
    enum class Quote { None, Single, Double };

    std::vector<std::wstring> arguments;
    std::wstring current;
    // Quotes alone make an argument, so '' is an empty argument rather than nothing.
    bool inArgument = false;
    Quote quote = Quote::None;

    for (size_t index = 0; index < text.size(); ++index) {
        const wchar_t character = text[index];
        const bool hasNext = index + 1 < text.size();
        switch (quote) {
        case Quote::Single:
            if (character == L'\'')
                quote = Quote::None;
            else
                current += character;
            break;
        case Quote::Double:
            if (character == L'"') {
                quote = Quote::None;
            } else if (character == L'\\' && hasNext && IsEscapableInDoubleQuotes(text[index + 1])) {
                current += text[++index];
            } else {
                current += character;
            }
            break;
        case Quote::None:
            if (IsSeparator(character)) {
                if (inArgument)
                    arguments.push_back(std::move(current));
                current.clear();
                inArgument = false;
                break;
            }
            inArgument = true;
            if (character == L'\'') {
                quote = Quote::Single;
            } else if (character == L'"') {
                quote = Quote::Double;
            } else if (character == L'\\' && hasNext) {
                current += text[++index];
            } else {
                // A trailing backslash has nothing to escape and stays as written.
                current += character;
            }
            break;
        }
    }
    if (inArgument)
        arguments.push_back(std::move(current));
    return arguments;
}

} // namespace malvory
