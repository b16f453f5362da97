#pragma once

#include <functional>
#include <memory>
#include <string>

namespace malvory {

// What another start of the program may ask of the running one.
enum class InstanceMessage { Show, Record };

// The running instance's end of the per-user channel: a local socket that only this user can reach. While
// it lives, every known message from a process of the same user reaches the handler, on the channel's own
// thread, once its sender has confirmed that it still waits; messages from other users, unknown messages and
// those whose sender gave up are dropped. A peer is served for a second at most. Removes its socket and the
// lock file beside it when destroyed.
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

// Listens at `socketPath` (mode 0600) unless another instance holds it. The path is claimed first through a
// lock on `socketPath` + ".lock", held while the channel lives, so that two starts never both listen; a
// socket left there by an instance that did not end cleanly is then replaced.
InstanceClaim ClaimInstance(const std::wstring& socketPath, InstanceChannel::Handler handler);

// Hands one message to the instance of this user listening at `socketPath`, within a few seconds in all;
// false when none takes it in time, and then the instance does not act on it either.
bool SendToInstance(const std::wstring& socketPath, InstanceMessage message);

} // namespace malvory
