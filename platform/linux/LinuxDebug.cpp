#include "platform/Debug.h"

#include <cstdio>
#include <string>

namespace malvory {

void DebugTrace(std::string_view line)
{
    // One write, so that the line never mixes with another thread's output.
    std::string whole(line);
    whole += '\n';
    std::fwrite(whole.data(), 1, whole.size(), stderr);
}

} // namespace malvory
