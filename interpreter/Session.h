#pragma once

#include "common/Pattern.h"

#include <memory>
#include <string>

namespace malvory {

class UnderstandingIndex;

// What the interpreter keeps from one line to the next for the one user it serves. Not for concurrent use.
struct Session {
    // The last line carried out, normalised; Tab recalls it into an empty prompt.
    std::wstring lastCommand;
    // The first suggestion for the prompt's text; empty when none matched.
    std::wstring completion;
    // The verb phrase and reload patterns, recompiled only when a reload changed their text.
    CachedPattern verbPattern;
    CachedPattern reloadPattern;
    // The configured phrases as the understanding tiers compare them, rebuilt after a load changed them.
    std::shared_ptr<UnderstandingIndex> understanding;
};

} // namespace malvory
