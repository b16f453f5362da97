#pragma once

namespace malvory {

// Keys that act without producing a character; everything else arrives as a character.
enum class Key { Other, Left, Right, Up, Down, Home, End, Delete, Insert, KeypadMultiply };

enum Modifier : unsigned { kNoModifier = 0, kShift = 1, kControl = 2, kAlt = 4 };

struct KeyEvent {
    Key key = Key::Other;
    unsigned modifiers = kNoModifier;
    bool Has(Modifier m) const { return (modifiers & m) != 0; }
};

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
