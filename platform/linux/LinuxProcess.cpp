#include "platform/Process.h"

#include "common/Text.h"

#include <malloc.h>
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
            // The folder's name is bytes; those that are no UTF-8 are kept so that the same folder is opened.
            return DecodeFileName(buffer);
        }
        if (buffer.size() >= 1 << 20)
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

bool HasAdministratorRights()
{
    return geteuid() == 0;
}

void ReturnFreedMemory()
{
    // glibc keeps freed chunks mapped for reuse; the load's lines and file text would stay resident.
    malloc_trim(0);
}

// The streams already carry bytes unchanged.
void UseByteStreams() {}

} // namespace malvory
