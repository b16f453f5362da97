#pragma once

// Everything a test needs to drive the null backend.

#include "platform/null/NullClipboard.h"
#include "platform/null/NullEventLoop.h"
#include "platform/null/NullFileChooser.h"
#include "platform/null/NullFont.h"
#include "platform/null/NullHotkey.h"
#include "platform/null/NullPainter.h"
#include "platform/null/NullScreen.h"
#include "platform/null/NullWindow.h"

namespace malvory {

// Back to a fresh system: no tasks, timers, hotkeys, selections or open dialogues, the first work area.
// Windows belong to their owners and stay.
inline void ResetNullBackend()
{
    NullEventLoop::Reset();
    NullHotKeys::Reset();
    NullClipboard::Reset();
    NullFileChooser::Reset();
    NullScreen::Reset();
}

} // namespace malvory
