#pragma once

#include <cstddef>
#include <string>

namespace malvory {

// The test's hand on the null backend's file-open dialogue: requests wait until the test answers them.
class NullFileChooser {
public:
    static std::size_t PendingCount();
    // The user confirms the path in the oldest open dialogue; its callback is posted to the loop, as the real
    // dialogue's is. False when no dialogue is open.
    static bool Choose(const std::wstring& path);
    // The user cancels the oldest open dialogue: nothing is called.
    static bool Cancel();
    static void Reset();
};

} // namespace malvory
