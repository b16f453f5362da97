#pragma once

#include <functional>
#include <memory>
#include <string>

namespace malvory {

// What another start of the program may ask of the running one.
enum class InstanceMessage { Show, Record };

// The running instance's end of the per-user channel: a local socket that only this user can reach. While
// it lives, every known message from a process of the same user reaches the handler, on the channel's own
// thread; messages from other users and unknown messages are dropped. Removes its socket when destroyed.
class InstanceChannel {
public:
    using Handler = std::function<void(InstanceMessage)>;
    virtual ~InstanceChannel() = default;
};

struct InstanceClaim {
    enum class Outcome {
        Claimed,     // we are the one instance; `channel` listens
        AnotherRuns, // an instance answers at the path
        Unavailable, // no socket could be made there; run without one
    };
    Outcome outcome = Outcome::Unavailable;
    std::unique_ptr<InstanceChannel> channel;
};

// Listens at `socketPath` (mode 0600) unless an instance already answers there. A socket that nobody answers
// on, left by an instance that did not end cleanly, is replaced.
InstanceClaim ClaimInstance(const std::wstring& socketPath, InstanceChannel::Handler handler);

// Hands one message to the instance listening at `socketPath`; false when none takes it.
bool SendToInstance(const std::wstring& socketPath, InstanceMessage message);

} // namespace malvory
