#pragma once

#include "common/Shell.h"

#include <cstdint>

namespace malvory {

// What ShellExecuteW's result stands for: above 32 it started something, otherwise it is one of its error codes;
// a code it does not document is Unknown.
ShellOutcome ShellOutcomeOf(std::intptr_t shellExecuteResult);

} // namespace malvory
