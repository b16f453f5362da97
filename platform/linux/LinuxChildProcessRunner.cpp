#include "platform/linux/LinuxChildProcessRunner.h"

#include "platform/linux/LinuxPathLookup.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

extern char** environ;

namespace malvory {

namespace {

// The child's descriptors: 0 is the input socket, 1 the output pipe, 3 the exit pipe.
constexpr int kChildExitFd = 3;
// Our ends are moved above this, so that the child's dup2 onto 0-3 never overwrites one of them.
constexpr int kFirstPrivateFd = 10;

class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() { Reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return m_fd; }
    void Reset(int fd = -1)
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

bool MoveAbovePrivateFloor(Descriptor& descriptor)
{
    const int moved = fcntl(descriptor.Get(), F_DUPFD_CLOEXEC, kFirstPrivateFd);
    if (moved < 0)
        return false;
    descriptor.Reset(moved);
    return true;
}

int ExitStatus(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return status;
}

int Reap(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return ExitStatus(status);
}

struct SpawnPlan {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;

    SpawnPlan()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnPlan()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnPlan(const SpawnPlan&) = delete;
    SpawnPlan& operator=(const SpawnPlan&) = delete;
};

} // namespace

std::unique_ptr<ChildProcessRunner> CreateChildProcessRunner()
{
    return std::make_unique<LinuxChildProcessRunner>();
}

ChildOutcome LinuxChildProcessRunner::Run(const std::string& program, const std::vector<std::string>& arguments,
                                          const std::string& input, std::chrono::milliseconds limit,
                                          std::size_t outputLimit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const std::string path = ResolveProgram(program);
    if (path.empty())
        return {ChildOutcome::Kind::NotStarted, ENOENT, {}};

    // A socket rather than a pipe: send() with MSG_NOSIGNAL survives a child that exits unread.
    int inputPair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, inputPair) != 0)
        return {ChildOutcome::Kind::NotStarted, errno, {}};
    Descriptor inputOurs(inputPair[0]);
    Descriptor inputChild(inputPair[1]);
    int outputPipe[2];
    if (pipe2(outputPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return {ChildOutcome::Kind::NotStarted, errno, {}};
    Descriptor outputOurs(outputPipe[0]);
    Descriptor outputChild(outputPipe[1]);
    int exitPipe[2];
    if (pipe2(exitPipe, O_CLOEXEC) != 0)
        return {ChildOutcome::Kind::NotStarted, errno, {}};
    Descriptor exitOurs(exitPipe[0]);
    Descriptor exitChild(exitPipe[1]);
    // The child's end must block: a program that writes to a full pipe expects to wait, not to fail.
    if (fcntl(outputChild.Get(), F_SETFL, 0) != 0 || !MoveAbovePrivateFloor(inputChild) ||
        !MoveAbovePrivateFloor(outputChild) || !MoveAbovePrivateFloor(exitChild))
        return {ChildOutcome::Kind::NotStarted, errno, {}};

    SpawnPlan plan;
    posix_spawn_file_actions_adddup2(&plan.actions, inputChild.Get(), 0);
    posix_spawn_file_actions_adddup2(&plan.actions, outputChild.Get(), 1);
    posix_spawn_file_actions_addopen(&plan.actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&plan.actions, exitChild.Get(), kChildExitFd);
    // Descendants must not keep our display connection or files open.
    posix_spawn_file_actions_addclosefrom_np(&plan.actions, kChildExitFd + 1);
    sigset_t noSignals;
    sigset_t allSignals;
    sigemptyset(&noSignals);
    sigfillset(&allSignals);
    posix_spawnattr_setsigmask(&plan.attributes, &noSignals);
    posix_spawnattr_setsigdefault(&plan.attributes, &allSignals);
    posix_spawnattr_setflags(&plan.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t child = 0;
    const int spawnError = posix_spawn(&child, path.c_str(), &plan.actions, &plan.attributes, argv.data(), environ);
    if (spawnError != 0)
        return {ChildOutcome::Kind::NotStarted, spawnError, {}};
    inputChild.Reset();
    outputChild.Reset();
    exitChild.Reset();

    std::string output;
    bool outputOpen = true;
    // Takes what the pipe holds now; false once the output has passed its limit.
    auto collect = [&] {
        char buffer[65536];
        for (;;) {
            const ssize_t got = read(outputOurs.Get(), buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                outputOpen = outputOpen && got < 0 && errno == EAGAIN;
                return true;
            }
            output.append(buffer, static_cast<std::size_t>(got));
            if (output.size() > outputLimit) {
                output.resize(outputLimit + 1);
                return false;
            }
        }
    };

    std::size_t sent = 0;
    if (input.empty())
        shutdown(inputOurs.Get(), SHUT_WR);
    ChildOutcome::Kind ending = ChildOutcome::Kind::TimedOut;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd fds[3] = {{exitOurs.Get(), POLLIN, 0}, {outputOurs.Get(), POLLIN, 0}, {inputOurs.Get(), POLLOUT, 0}};
        // The output's slot stays, unwatched, once it has ended.
        fds[1].fd = outputOpen ? outputOurs.Get() : -1;
        const nfds_t count = sent < input.size() ? 3 : 2;
        // Round up, so that the last wait does not wake a millisecond early and spin.
        const int ready = poll(fds, count, static_cast<int>(left.count()) + 1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            break;
        if (fds[1].revents != 0 && !collect()) {
            ending = ChildOutcome::Kind::OutputTooLarge;
            break;
        }
        if (fds[0].revents != 0) {
            char ignored;
            const ssize_t got = read(exitOurs.Get(), &ignored, 1);
            if (got < 0 && errno == EINTR)
                continue;
            // End of file: the child has exited and its descriptors are closed; what it wrote is in the pipe.
            if (outputOpen && !collect()) {
                Reap(child);
                return {ChildOutcome::Kind::OutputTooLarge, 0, std::move(output)};
            }
            return {ChildOutcome::Kind::Exited, Reap(child), std::move(output)};
        }
        if (count == 3 && fds[2].revents != 0) {
            const ssize_t written =
                send(inputOurs.Get(), input.data() + sent, input.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (written < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            // A child that stops reading gets no more; its exit still ends the wait.
            sent = written < 0 ? input.size() : sent + static_cast<std::size_t>(written);
            if (sent == input.size())
                shutdown(inputOurs.Get(), SHUT_WR);
        }
    }
    kill(child, SIGKILL);
    Reap(child);
    return {ending, 0, ending == ChildOutcome::Kind::OutputTooLarge ? std::move(output) : std::string()};
}

} // namespace malvory
