#include "platform/Debug.h"

#include "common/Text.h"

#include <windows.h>

#include <string>

namespace malvory {

void DebugTrace(std::string_view line)
{
    // One call, so that the line never mixes with another thread's output.
    std::wstring whole = DecodeUtf8Lenient(line);
    whole += L'\n';
    OutputDebugStringW(whole.c_str());
}

} // namespace malvory
