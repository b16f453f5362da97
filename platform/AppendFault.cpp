/*
 * Keeps the test's byte budget for appends in one atomic, where the largest size_t means no fault.
 */
#include "platform/AppendFault.h"

#include <atomic>
#include <limits>

namespace malvory {

namespace {

constexpr size_t kNoFault = std::numeric_limits<size_t>::max();
std::atomic<size_t> g_acceptedBytes{kNoFault};

} // namespace

void SetAppendFault(std::optional<size_t> acceptedBytes)
{
    g_acceptedBytes = acceptedBytes.value_or(kNoFault);
}

size_t AppendFaultRoom(size_t written)
{
    const size_t accepted = g_acceptedBytes;
    if (accepted == kNoFault)
        return kNoFault;
    // Example: a budget of 10 with 4 written leaves 6, and with 12 written leaves 0.
    return written < accepted ? accepted - written : 0;
}

} // namespace malvory
