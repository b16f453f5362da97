#include "platform/linux/LinuxSpawn.h"

#include "platform/linux/LinuxStartFolder.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

extern char** environ;

namespace malvory {

namespace {

// Sent from the descendants to the caller through a close-on-exec pipe. Smaller than PIPE_BUF, so a
// report arrives whole or not at all.
struct Report {
    int kind;
    int value;
};
constexpr int kReportFailed = 1;
constexpr int kReportExited = 2;

// Everything a child needs, prepared before fork: after it only async-signal-safe calls are allowed.
struct ChildPlan {
    const char* path;
    char* const* argv;
    char* const* envp;
    int reportFd;
    int descriptorLimit;
    SpawnWatch watch;
    // Where the program starts; null keeps ours.
    const char* folder;
};

void WriteReport(int fd, int kind, int value)
{
    const Report report{kind, value};
    while (write(fd, &report, sizeof report) < 0 && errno == EINTR) {
    }
}

void CloseRange(int first, int last, int descriptorLimit)
{
    if (first > last)
        return;
    if (close_range(static_cast<unsigned>(first), static_cast<unsigned>(last), 0) == 0)
        return;
    // Older kernels lack close_range; walk the table instead.
    for (int fd = first; fd <= last && fd < descriptorLimit; ++fd)
        close(fd);
}

// Descendants may outlive us; an inherited display socket or file would stay open with them.
void CloseAllExcept(int keptFd, int descriptorLimit)
{
    CloseRange(3, keptFd - 1, descriptorLimit);
    CloseRange(keptFd + 1, INT_MAX, descriptorLimit);
}

// A reader of our output would otherwise wait for descendants that never write to it.
void SilenceStandardStreams()
{
    const int devNull = open("/dev/null", O_RDWR);
    if (devNull < 0)
        return;
    for (int stream = 0; stream <= 2; ++stream) {
        while (dup2(devNull, stream) < 0 && errno == EINTR) {
        }
    }
    if (devNull > 2)
        close(devNull);
}

[[noreturn]] void ExecProgram(const ChildPlan& plan)
{
    // Ignored signals and the signal mask survive exec; the program deserves the defaults.
    struct sigaction defaultAction = {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber)
        sigaction(signalNumber, &defaultAction, nullptr);
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigprocmask(SIG_SETMASK, &noSignals, nullptr);
    execve(plan.path, plan.argv, plan.envp);
    WriteReport(plan.reportFd, kReportFailed, errno);
    _exit(127);
}

// Waits for the program on the caller's behalf, so that the caller can stop listening at any time.
[[noreturn]] void WatchProgram(const ChildPlan& plan)
{
    const pid_t program = fork();
    if (program < 0) {
        WriteReport(plan.reportFd, kReportFailed, errno);
        _exit(127);
    }
    if (program == 0)
        ExecProgram(plan);
    int status = 0;
    while (waitpid(program, &status, 0) < 0) {
        if (errno != EINTR)
            _exit(0);
    }
    // Signals are still blocked here, so a caller that has gone only makes this write fail.
    WriteReport(plan.reportFd, kReportExited, status);
    _exit(0);
}

// The first child: leaves our session and exits at once, so its children are re-parented away from us.
[[noreturn]] void DetachAndStart(const ChildPlan& plan)
{
    CloseAllExcept(plan.reportFd, plan.descriptorLimit);
    SilenceStandardStreams();
    setsid();
    // Our own current folder may be a private working folder; the program starts where we were started,
    // or in ours when that folder has gone.
    [[maybe_unused]] const int moved = plan.folder ? chdir(plan.folder) : 0;
    const pid_t child = fork();
    if (child < 0) {
        WriteReport(plan.reportFd, kReportFailed, errno);
        _exit(127);
    }
    if (child == 0) {
        if (plan.watch == SpawnWatch::Exit)
            WatchProgram(plan);
        ExecProgram(plan);
    }
    _exit(0);
}

int DescriptorLimit()
{
    rlimit limit = {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > 65536)
        return 65536;
    return static_cast<int>(limit.rlim_cur);
}

SpawnOutcome AwaitReport(int readFd, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    Report report = {};
    size_t received = 0;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return {};
        pollfd entry = {readFd, POLLIN, 0};
        const int ready = poll(&entry, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return {};
        const ssize_t count = read(readFd, reinterpret_cast<char*>(&report) + received, sizeof report - received);
        if (count < 0 && errno == EINTR)
            continue;
        // End of file without a report: the program replaced the child, or its watcher was killed.
        if (count <= 0)
            return {};
        received += static_cast<size_t>(count);
        if (received == sizeof report) {
            const auto kind = report.kind == kReportExited ? SpawnOutcome::Kind::Exited : SpawnOutcome::Kind::Failed;
            return {kind, report.value};
        }
    }
}

} // namespace

SpawnOutcome SpawnDetached(const std::string& path, const std::vector<std::string>& arguments, SpawnWatch watch,
                           std::chrono::milliseconds wait)
{
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return {SpawnOutcome::Kind::Failed, errno};
    int readFd = pipeFds[0];
    int writeFd = pipeFds[1];
    // The child puts /dev/null on 0-2; the report must not sit there when our standard streams were closed.
    if (writeFd <= 2) {
        const int moved = fcntl(writeFd, F_DUPFD_CLOEXEC, 3);
        const int error = errno;
        close(writeFd);
        if (moved < 0) {
            close(readFd);
            return {SpawnOutcome::Kind::Failed, error};
        }
        writeFd = moved;
    }

    const ChildPlan plan{path.c_str(), argv.data(), environ, writeFd, DescriptorLimit(), watch, StartFolder()};

    // With every signal blocked, no handler of ours can run in the child before it settles its own.
    sigset_t allSignals;
    sigset_t previousSignals;
    sigfillset(&allSignals);
    pthread_sigmask(SIG_SETMASK, &allSignals, &previousSignals);
    const pid_t child = fork();
    const int forkError = errno;
    if (child == 0)
        DetachAndStart(plan);
    pthread_sigmask(SIG_SETMASK, &previousSignals, nullptr);

    close(writeFd);
    if (child < 0) {
        close(readFd);
        return {SpawnOutcome::Kind::Failed, forkError};
    }
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    const SpawnOutcome outcome = AwaitReport(readFd, wait);
    close(readFd);
    return outcome;
}

} // namespace malvory
