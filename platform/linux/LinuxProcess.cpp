#include "platform/Process.h"

#include "common/Text.h"

#include <unistd.h>

#include <string>

namespace malvory {

std::wstring ExecutablePath()
{
    // readlink() neither terminates nor says whether it truncated, so grow until the answer fits.
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return {};
        if (static_cast<size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<size_t>(length));
            // A path cut at a bad byte would name another file; not knowing is safer.
            bool complete = false;
            std::wstring path = DecodeUtf8(buffer, &complete);
            return complete ? path : std::wstring();
        }
        if (buffer.size() >= 1 << 20)
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

bool IsEffectiveRoot()
{
    return geteuid() == 0;
}

} // namespace malvory
