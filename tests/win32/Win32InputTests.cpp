#include "platform/win32/Win32Connection.h"
#include "platform/win32/Win32Input.h"

#include <gtest/gtest.h>

namespace malvory {
namespace {

struct CharacterCase {
    wchar_t unit;
    wchar_t expected;
};

// What the prompt must receive for each WM_CHAR unit: the same characters as under X.
const CharacterCase kCharacterCases[] = {
    {0x7F, kCharBackspace}, // Ctrl+Backspace
    {0x0A, kCharEnter},     // Ctrl+Enter
    {kCharBackspace, kCharBackspace},
    {kCharEnter, kCharEnter},
    {kCharTab, kCharTab},
    {kCharSelectAll, kCharSelectAll},
    {kCharPaste, kCharPaste},
    {L'a', L'a'},
    {L'Ж', L'Ж'},
    {0xD83D, 0xD83D}, // both halves of a pair above U+FFFF pass unchanged, one after the other
    {0xDE00, 0xDE00},
};

TEST(Win32Input, CharactersAreTheOnesTheX11BackendGives)
{
    for (const auto& c : kCharacterCases) {
        SCOPED_TRACE(testing::Message() << "unit " << static_cast<unsigned>(c.unit));
        EXPECT_EQ(Win32CharacterOf(c.unit), c.expected);
    }
}

struct KeyCase {
    unsigned virtualKey;
    Key expected;
};

const KeyCase kKeyCases[] = {
    {VK_LEFT, Key::Left},
    {VK_RIGHT, Key::Right},
    {VK_UP, Key::Up},
    {VK_DOWN, Key::Down},
    {VK_HOME, Key::Home},
    {VK_END, Key::End},
    {VK_DELETE, Key::Delete},
    {VK_INSERT, Key::Insert},
    // Keys that type characters come as WM_CHAR; the hotkey's key comes as WM_HOTKEY.
    {'A', Key::Other},
    {VK_RETURN, Key::Other},
    {VK_BACK, Key::Other},
    {VK_MULTIPLY, Key::Other},
};

TEST(Win32Input, VirtualKeysWithoutCharactersBecomeKeys)
{
    for (const auto& c : kKeyCases) {
        SCOPED_TRACE(testing::Message() << "virtual key " << c.virtualKey);
        const KeyEvent event = Win32KeyOf(c.virtualKey, kShift | kControl);
        EXPECT_EQ(event.key, c.expected);
        EXPECT_EQ(event.modifiers, kShift | kControl);
    }
}

} // namespace
} // namespace malvory
