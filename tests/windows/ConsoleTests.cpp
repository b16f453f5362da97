// A console of the test's own, written and typed into through its buffers.
#include "platform/windows/WindowsConsole.h"

#include <gtest/gtest.h>

#include <string>

namespace malvory {
namespace {

// Each test gets a console of its own and opens its screen buffer and input buffer by name, so
// writes and typed keys reach that console whatever the process's standard handles are.
class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A console of our own, whatever the test program was started with.
        FreeConsole();
        AllocConsole();
        // Both buffers are opened for reading and writing, because the test reads back output
        // cells and writes input records.
        m_output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        m_input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
        if (!IsConsole(m_output) || !IsConsole(m_input))
            GTEST_SKIP() << "no console to be had here";
    }
    void TearDown() override
    {
        // CreateFileW reports failure with INVALID_HANDLE_VALUE, so only handles that actually
        // opened are closed.
        if (m_output != INVALID_HANDLE_VALUE)
            CloseHandle(m_output);
        if (m_input != INVALID_HANDLE_VALUE)
            CloseHandle(m_input);
    }

    // The characters of the console's row that holds the cursor's previous line.
    std::wstring LineAbove()
    {
        CONSOLE_SCREEN_BUFFER_INFO info = {};
        EXPECT_TRUE(GetConsoleScreenBufferInfo(m_output, &info));
        std::wstring row(info.dwSize.X, L' ');
        DWORD read = 0;
        // The row just above the cursor is read, because the cursor has moved down past the line
        // the test wrote.
        const COORD start = {0, static_cast<SHORT>(info.dwCursorPosition.Y - 1)};
        EXPECT_TRUE(ReadConsoleOutputCharacterW(m_output, row.data(), static_cast<DWORD>(row.size()), start, &read));
        row.resize(read);
        // Trailing spaces are the row's padding and are trimmed. An all-blank row gives an empty
        // string, because npos + 1 wraps to 0.
        return row.substr(0, row.find_last_not_of(L' ') + 1);
    }

    void Type(const std::wstring& text)
    {
        for (const wchar_t character : text) {
            // Each character goes in as a key-down record and a key-up record. A carriage return
            // also carries VK_RETURN, and every other character a virtual key of 0.
            INPUT_RECORD keys[2] = {};
            for (int i = 0; i < 2; ++i) {
                keys[i].EventType = KEY_EVENT;
                keys[i].Event.KeyEvent.bKeyDown = i == 0;
                keys[i].Event.KeyEvent.wRepeatCount = 1;
                keys[i].Event.KeyEvent.uChar.UnicodeChar = character;
                keys[i].Event.KeyEvent.wVirtualKeyCode = character == L'\r' ? VK_RETURN : 0;
            }
            DWORD written = 0;
            ASSERT_TRUE(WriteConsoleInputW(m_input, keys, 2, &written));
        }
    }

    HANDLE m_output = INVALID_HANDLE_VALUE;
    HANDLE m_input = INVALID_HANDLE_VALUE;
};

TEST_F(ConsoleTest, RepliesReachTheConsoleAsCharactersWhateverItsCodePage)
{
    // A code page that has no Cyrillic at all: bytes through the C runtime could not show it.
    SetConsoleOutputCP(437);
    // The last symbol lies above U+FFFF and takes two UTF-16 units, so the reply must come back
    // with both cells intact.
    const std::wstring reply = L"Конфигурация обновлена — 𝄞";
    ASSERT_TRUE(WriteConsoleLine(m_output, reply));
    EXPECT_EQ(LineAbove(), reply);
}

TEST_F(ConsoleTest, TypedLinesComeAsCharactersAndCtrlZEndsTheInput)
{
    SetConsoleCP(437);
    // Two lines end in carriage returns, then Ctrl+Z (0x1A) stands on a line of its own. The same
    // pending string is passed to every read, and the third read gives nullopt, the end of input.
    Type(L"открыть блокнот\rвторая\r\x1A\r");
    std::wstring pending;
    EXPECT_EQ(ReadConsoleLine(m_input, pending), std::optional<std::wstring>(L"открыть блокнот"));
    EXPECT_EQ(ReadConsoleLine(m_input, pending), std::optional<std::wstring>(L"вторая"));
    EXPECT_EQ(ReadConsoleLine(m_input, pending), std::nullopt);
}

TEST(ConsoleHandlesTest, PipesAndFilesAreNoConsole)
{
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    ASSERT_TRUE(CreatePipe(&read, &write, nullptr, 0));
    EXPECT_FALSE(IsConsole(read));
    EXPECT_FALSE(IsConsole(write));
    // A null handle and INVALID_HANDLE_VALUE also count as no console.
    EXPECT_FALSE(IsConsole(nullptr));
    EXPECT_FALSE(IsConsole(INVALID_HANDLE_VALUE));
    CloseHandle(read);
    CloseHandle(write);
}

} // namespace
} // namespace malvory
