/*
 * Turns SIGTERM, SIGHUP and SIGINT into bytes on a non-blocking pipe, so the program notices them
 * in its own loop rather than inside a handler. CatchTerminationRequests creates the pipe once and
 * installs the handler. TakeTerminationRequest drains the pipe, and ReleaseTerminationRequests
 * restores the default action.
 */
#include "platform/TerminationRequests.h"

#include "platform/linux/LinuxTerminationRequests.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace malvory {

namespace {

constexpr int kRequests[] = {SIGTERM, SIGHUP, SIGINT};

// A pipe the handler writes to: the only thing a signal handler can safely do, and what wakes poll().
int g_pipe[2] = {-1, -1};

void OnRequest(int)
{
    const int savedError = errno;
    const char byte = 1;
    // A full pipe already says that a request waits.
    static_cast<void>(::write(g_pipe[1], &byte, 1));
    errno = savedError;
}

} // namespace

int TerminationRequestFd()
{
    return g_pipe[0];
}

void CatchTerminationRequests()
{
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = OnRequest;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int request : kRequests) {
        struct sigaction previous = {};
        // A signal that was ignored at start stays ignored, so the process keeps the disposition
        // it inherited.
        if (::sigaction(request, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        ::sigaction(request, &action, nullptr);
    }
}

void ReleaseTerminationRequests()
{
    for (const int request : kRequests) {
        struct sigaction current = {};
        // Only signals still routed to OnRequest are reset; one skipped because it was ignored, or
        // reassigned since, is left alone.
        if (::sigaction(request, nullptr, &current) == 0 && current.sa_handler == OnRequest)
            ::signal(request, SIG_DFL);
    }
}

bool TakeTerminationRequest()
{
    // Before CatchTerminationRequests succeeds there is no pipe, so no request can be pending.
    if (g_pipe[0] < 0)
        return false;
    bool taken = false;
    char bytes[64];
    for (;;) {
        const ssize_t got = ::read(g_pipe[0], bytes, sizeof bytes);
        if (got < 0 && errno == EINTR)
            continue;
        // The read end is non-blocking, so an empty pipe ends the loop with EAGAIN; any number of
        // queued signals is taken as one request.
        if (got <= 0)
            return taken;
        taken = true;
    }
}

} // namespace malvory
