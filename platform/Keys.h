#pragma once

#include <span>

namespace malvory {

// Keys that act without producing a character; everything else arrives as a character.
enum class Key { Other, Left, Right, Up, Down, Home, End, Delete, Insert, KeypadMultiply };

enum Modifier : unsigned { kNoModifier = 0, kShift = 1, kControl = 2, kAlt = 4 };

struct KeyEvent {
    Key key = Key::Other;
    unsigned modifiers = kNoModifier;
    bool Has(Modifier m) const { return (modifiers & m) != 0; }
};

// One of our modifiers and a backend's bit for it; the backends translate through a table of these.
struct ModifierBit {
    unsigned ours;
    unsigned native;
};

// The backend's bits for our modifiers, and ours for the backend's; bits without a row are dropped.
inline unsigned NativeModifiers(unsigned ours, std::span<const ModifierBit> bits)
{
    unsigned native = 0;
    for (const ModifierBit& bit : bits)
        if (ours & bit.ours)
            native |= bit.native;
    return native;
}
inline unsigned OurModifiers(unsigned native, std::span<const ModifierBit> bits)
{
    unsigned ours = kNoModifier;
    for (const ModifierBit& bit : bits)
        if (native & bit.native)
            ours |= bit.ours;
    return ours;
}

// Characters of keys with a meaning of their own, as the prompt receives them.
inline constexpr wchar_t kCharBackspace = 8;
inline constexpr wchar_t kCharTab = 9;
inline constexpr wchar_t kCharEnter = 13;
inline constexpr wchar_t kCharEscape = 27;
inline constexpr wchar_t kCharSelectAll = 1; // Ctrl+A
inline constexpr wchar_t kCharCopy = 3;      // Ctrl+C
inline constexpr wchar_t kCharPaste = 22;    // Ctrl+V
inline constexpr wchar_t kCharCut = 24;      // Ctrl+X

} // namespace malvory
