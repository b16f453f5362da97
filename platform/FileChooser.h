#pragma once

#include <functional>
#include <string>

namespace malvory {

// Shows the desktop's file-open dialogue from a worker thread and returns at once. When the user confirms an
// existing file, onChosen receives its full path on the user-interface thread; a cancel calls nothing. The
// current folder is as before once the dialogue has closed.
void ChooseFileAsync(std::function<void(const std::wstring& path)> onChosen);

} // namespace malvory
