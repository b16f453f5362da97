// The file-open dialogue as the learning window uses it: confirmed by the test as a user would, it must leave
// the process in the folder it was in. Needs a display: under Wine the test runs inside its own Xvfb.
#include "platform/EventLoop.h"
#include "platform/FileChooser.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace malvory {
namespace {

namespace fs = std::filesystem;

// The file name field of the dialogue: a combo box in the explorer style, an edit in the old one.
constexpr int kFileNameCombo = 0x47c;
constexpr int kFileNameEdit = 0x480;

TEST(Win32FileChooserTest, ConfirmingAFileElsewhereKeepsTheCurrentFolder)
{
    if (!EventLoop::Open())
        GTEST_SKIP() << "no window system";
    const fs::path elsewhere =
        fs::temp_directory_path() / (L"malvory-chooser-" + std::to_wstring(GetCurrentProcessId()));
    fs::create_directories(elsewhere);
    const fs::path file = elsewhere / L"chosen.txt";
    std::ofstream(file) << "x";
    const fs::path before = fs::current_path();

    std::wstring chosen;
    ChooseFileAsync([&](const std::wstring& path) {
        chosen = path;
        EventLoop::Quit(0);
    });
    // As a user browses: into the folder first, then the file there.
    const std::wstring steps[] = {elsewhere.wstring(), file.filename().wstring()};
    size_t step = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const EventLoop::TimerId timer = EventLoop::StartTimer(std::chrono::milliseconds(200), [&] {
        if (std::chrono::steady_clock::now() > deadline)
            EventLoop::Quit(1);
        const HWND dialogue = FindWindowW(L"#32770", nullptr);
        if (!dialogue || step == std::size(steps))
            return;
        SetDlgItemTextW(dialogue, kFileNameCombo, steps[step].c_str());
        SetDlgItemTextW(dialogue, kFileNameEdit, steps[step].c_str());
        PostMessageW(dialogue, WM_COMMAND, IDOK, 0);
        ++step;
    });
    const int code = EventLoop::Run();
    EventLoop::StopTimer(timer);
    EventLoop::Close();
    const fs::path after = fs::current_path();
    fs::current_path(before);
    std::error_code ignored;
    fs::remove_all(elsewhere, ignored);

    ASSERT_EQ(code, 0) << "the dialogue was not confirmed in time";
    EXPECT_EQ(fs::path(chosen), file);
    EXPECT_EQ(after, before);
}

} // namespace
} // namespace malvory
