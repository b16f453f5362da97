// Preloaded into the program by the session-end test: every write to the learned-commands file waits while the
// file named by MALVORY_TEST_HOLD exists, so that the test can end the X session with a record still being
// written, as on a slow disk.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

bool IsLearnedBase(int fd)
{
    char link[64];
    char target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    if (length <= 0)
        return false;
    target[length] = '\0';
    constexpr const char* kName = "/xConfig.learnbase.xcfg";
    const size_t nameLength = std::strlen(kName);
    return static_cast<size_t>(length) >= nameLength && std::strcmp(target + length - nameLength, kName) == 0;
}

} // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size)
{
    using WriteFunction = ssize_t (*)(int, const void*, size_t);
    static const auto next = reinterpret_cast<WriteFunction>(::dlsym(RTLD_NEXT, "write"));
    if (const char* hold = std::getenv("MALVORY_TEST_HOLD"); hold && IsLearnedBase(fd)) {
        const timespec pause{0, 10'000'000};
        while (::access(hold, F_OK) == 0)
            ::nanosleep(&pause, nullptr);
    }
    return next(fd, data, size);
}
