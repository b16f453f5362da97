/*
 * Registers system-wide hot keys on a window's native handle and keeps each accepted (window, id)
 * pair in one process-wide list. UnregisterHotKey removes a single pair; Win32ForgetHotKeys
 * removes every pair of a window when it is torn down. Both remove the list entry even when the
 * native handle is already gone.
 */
#include "platform/Hotkey.h"

#include "common/Text.h"
#include "platform/win32/Win32Window.h"

#include <vector>

namespace malvory {

namespace {

struct HotKey {
    Win32Window* window;
    unsigned id;
};

std::vector<HotKey>& HotKeys()
{
    static std::vector<HotKey> hotKeys;
    return hotKeys;
}

UINT VirtualKeyOf(Key key)
{
    // Only keypad multiply has a virtual key; any other key gives 0, which RegisterHotKey refuses.
    return key == Key::KeypadMultiply ? VK_MULTIPLY : 0;
}

// Pairs each of our modifier bits with the system's MOD_ flag, for NativeModifiers.
constexpr ModifierBit kModifierBits[] = {{kControl, MOD_CONTROL}, {kShift, MOD_SHIFT}, {kAlt, MOD_ALT}};

} // namespace

unsigned GlobalAtom(const std::string& name)
{
    return GlobalAddAtomW(DecodeUtf8(name).c_str());
}

bool RegisterHotKey(Window& window, unsigned id, unsigned modifiers, Key key)
{
    const UINT virtualKey = VirtualKeyOf(key);
    auto& native = static_cast<Win32Window&>(window);
    if (!virtualKey || !native.Handle())
        return false;
    // Refused when another program holds the combination.
    if (!::RegisterHotKey(native.Handle(), static_cast<int>(id), NativeModifiers(modifiers, kModifierBits), virtualKey))
        return false;
    // Recorded only after the system accepted it, so the list holds registered pairs alone.
    HotKeys().push_back({&native, id});
    return true;
}

void UnregisterHotKey(Window& window, unsigned id)
{
    std::erase_if(HotKeys(), [&](const HotKey& hotKey) {
        if (hotKey.window != &window || hotKey.id != id)
            return false;
        // A window whose native handle is gone has nothing left to unregister, but the entry is
        // still dropped.
        if (hotKey.window->Handle())
            ::UnregisterHotKey(hotKey.window->Handle(), static_cast<int>(id));
        return true;
    });
}

void Win32ForgetHotKeys(Win32Window& window)
{
    // Matches every entry of the window, whatever its id.
    std::erase_if(HotKeys(), [&](const HotKey& hotKey) {
        if (hotKey.window != &window)
            return false;
        if (window.Handle())
            ::UnregisterHotKey(window.Handle(), static_cast<int>(hotKey.id));
        return true;
    });
}

} // namespace malvory
