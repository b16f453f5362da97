/*
 * Implements global hotkeys as passive key grabs on the root window, recorded in a process-wide
 * list that ties each grab to a window and an id. Registration turns the key into a keycode and
 * refuses a combination that is already held. It grabs once per lock-key variant inside a checked
 * error scope. Matching key presses on the root are then routed to the owning window's OnHotKey.
 * Unregistering by id, or forgetting a window, removes the entries and releases every variant.
 */
#include "platform/Hotkey.h"

#include "platform/x11/X11Input.h"
#include "platform/x11/X11Window.h"

#include <X11/keysym.h>
#include <cstdio>
#include <vector>

namespace malvory {

namespace {

struct HotKey {
    X11Window* window;
    unsigned id;
    KeyCode keycode;
    unsigned mask;
};

std::vector<HotKey>& HotKeys()
{
    static std::vector<HotKey> hotKeys;
    return hotKeys;
}

// NumLock and CapsLock change the state bits of a key press; the grab must ignore them.
constexpr unsigned kLockVariants[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

KeySym KeySymOf(Key key)
{
    // Only the keypad multiply key has a symbol; any other key gives NoSymbol and is refused by
    // RegisterHotKey.
    return key == Key::KeypadMultiply ? XK_KP_Multiply : NoSymbol;
}

void Ungrab(const HotKey& hotKey)
{
    X11Connection& x = X11();
    for (unsigned lock : kLockVariants)
        XUngrabKey(x.display, hotKey.keycode, hotKey.mask | lock, x.root);
}

} // namespace

unsigned GlobalAtom(const std::string& name)
{
    if (!X11IsOpen())
        return 0;
    return static_cast<unsigned>(XInternAtom(X11().display, name.c_str(), False));
}

bool RegisterHotKey(Window& window, unsigned id, unsigned modifiers, Key key)
{
    X11Connection& x = X11();
    const KeySym keysym = KeySymOf(key);
    const KeyCode keycode = keysym == NoSymbol ? 0 : XKeysymToKeycode(x.display, keysym);
    if (!keycode)
        return false;
    const HotKey hotKey{static_cast<X11Window*>(&window), id, keycode, X11ModifierMask(modifiers)};
    for (const HotKey& existing : HotKeys())
        if (existing.keycode == keycode && existing.mask == hotKey.mask)
            return false; // one holder per combination, as with the Windows hotkeys
    // Another client may own the grab; the error arrives later and must not abort us.
    const bool granted = X11Checked([&] {
        for (unsigned lock : kLockVariants)
            XGrabKey(x.display, keycode, hotKey.mask | lock, x.root, False, GrabModeAsync, GrabModeAsync);
    });
    // Some variants may have been granted before one failed; all of them are released so no
    // partial grab remains.
    if (!granted) {
        Ungrab(hotKey);
        return false;
    }
    HotKeys().push_back(hotKey);
    return true;
}

namespace {

template <typename Predicate> void UngrabWhere(Predicate matches)
{
    // Ungrabs each matching entry as it is removed, in a single pass.
    std::erase_if(HotKeys(), [&](const auto& hotKey) {
        if (!matches(hotKey))
            return false;
        Ungrab(hotKey);
        return true;
    });
}

} // namespace

void UnregisterHotKey(Window& window, unsigned id)
{
    UngrabWhere([&](const auto& hotKey) { return hotKey.window == &window && hotKey.id == id; });
}

void X11ForgetHotKeys(X11Window& window)
{
    UngrabWhere([&](const auto& hotKey) { return hotKey.window == &window; });
}

bool X11HandleHotKeyEvent(XEvent& event)
{
    X11Connection& x = X11();
    if (event.type != KeyPress || event.xkey.window != x.root)
        return false;
    // Lock bits are stripped so the press matches the stored mask, whichever lock variant fired
    // the grab.
    const unsigned state = event.xkey.state & ~(LockMask | Mod2Mask);
    for (const HotKey& hotKey : HotKeys()) {
        if (hotKey.keycode == event.xkey.keycode && hotKey.mask == state) {
            x.lastInputTime = event.xkey.time;
            hotKey.window->Events().OnHotKey(hotKey.id);
            return true;
        }
    }
    // Every key press on the root is reported as handled, whether it matched or not.
    return true;
}

} // namespace malvory
