#pragma once

#include <functional>
#include <memory>
#include <string>

namespace malvory {

// What another start of the program may ask of the running one.
enum class InstanceMessage { Show, Record };

// The running instance's end of the per-user channel: a local socket (Linux) or a named pipe (Windows) that only
// this user can reach. While
// it lives, every known message from a process of the same user reaches the handler, on the channel's own
// thread, once its sender has confirmed that it still waits; messages from other users, unknown messages and
// those whose sender gave up are dropped. A peer is served for a second at most. Removes its socket and the
// lock file beside it when destroyed (on Windows: its pipe and the named mutex that claims the name).
class InstanceChannel {
public:
    using Handler = std::function<void(InstanceMessage)>;
    virtual ~InstanceChannel() = default;
};

struct InstanceClaim {
    enum class Outcome {
        Claimed,     // we are the one instance; `channel` listens
        AnotherRuns, // an instance holds the path (it answers there, or is starting)
        Unavailable, // no socket could be made there; run without one
    };
    Outcome outcome = Outcome::Unavailable;
    std::unique_ptr<InstanceChannel> channel;
};

// Where this user's instance listens: a socket in $XDG_RUNTIME_DIR on Linux, a name made of the user's SID and
// the logon session on Windows; empty when there is no such place (then every start runs on its own).
std::wstring UserInstanceAddress();

// Listens at `socketPath` (mode 0600) unless another instance holds it. The path is claimed first through a
// lock on `socketPath` + ".lock", held while the channel lives, so that two starts never both listen; a
// socket left there by an instance that did not end cleanly is then replaced. On Windows a named mutex in the
// session's namespace claims the name, and the pipe admits this user's local processes only.
InstanceClaim ClaimInstance(const std::wstring& socketPath, InstanceChannel::Handler handler);

// Hands one message to the instance of this user listening at `socketPath`, within a few seconds in all;
// false when none takes it in time, and then the instance does not act on it either.
bool SendToInstance(const std::wstring& socketPath, InstanceMessage message);

} // namespace malvory
