// One instance per user is not offered on Windows yet: every start runs on its own, and --record/--show find no
// instance to talk to.
#include "platform/InstanceChannel.h"

namespace malvory {

InstanceClaim ClaimInstance(const std::wstring&, InstanceChannel::Handler)
{
    return {};
}

bool SendToInstance(const std::wstring&, InstanceMessage)
{
    return false;
}

} // namespace malvory
