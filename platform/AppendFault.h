#pragma once

#include <cstddef>
#include <optional>

namespace malvory {

// A full disk on demand, so that tests on every system can see what a failed append leaves behind.

// From now on each append writes at most `acceptedBytes` of its bytes and then fails as a full disk does;
// nothing restores ordinary appends. Process-wide; for tests only.
void SetAppendFault(std::optional<size_t> acceptedBytes);

// How many more bytes an append that has already written `written` may write: all of them without a fault.
size_t AppendFaultRoom(size_t written);

} // namespace malvory
