/*
 * Checks how arguments are quoted into a Windows command line, and how the child process runner
 * starts a helper program lying beside the test binary. The runner tests feed the child standard
 * input, collect its output and exit code, and end it on a time or output limit. Quoting is
 * checked by splitting the built line with CommandLineToArgvW, the same split the child's C
 * runtime makes. Each runner test passes a report path as the first argument, then a mode such as
 * an exit code, "flood" or "wait". The expected report shows what the child wrote.
 */
#include "platform/windows/WindowsChildProcessRunner.h"

#include "WindowsTestSupport.h"
#include "common/Text.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <vector>

namespace malvory {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::ScopedVariable;
using test::TemporaryFolder;

// How the child's C runtime splits the command line.
std::vector<std::wstring> SplitAsTheChildDoes(const std::wstring& commandLine)
{
    // CommandLineToArgvW returns one block that the caller frees with LocalFree. The strings are
    // copied into the vector before it is released.
    int count = 0;
    wchar_t** split = CommandLineToArgvW(commandLine.c_str(), &count);
    std::vector<std::wstring> arguments(split, split + count);
    LocalFree(split);
    return arguments;
}

TEST(QuoteWindowsArgumentTest, EveryArgumentComesBackWhole)
{
    const std::wstring cases[] = {
        L"",
        L"plain",
        L"two words",
        L"tab\there",
        L"say \"hi\"",
        L"C:\\Program Files\\", // a trailing backslash before the closing quote
        L"\\\\server\\share",   // backslashes not before a quote stay as they are
        L"a\\\"b",              // a backslash and then a quote
        L"trailing\\\\",        // two at the end, unquoted
        L"end with space\\\\",  // two at the end, quoted
        L"привет мир",
        L"\U0001F600 beyond the basic plane",
        L"\"",
    };
    for (const std::wstring& argument : cases) {
        // Putting the quoted argument between a program name and "next" checks both that it comes
        // back whole and that nothing leaks into its neighbour. A trailing backslash that escaped
        // the closing quote would do exactly that.
        const auto split = SplitAsTheChildDoes(L"program.exe " + QuoteWindowsArgument(argument) + L" next");
        ASSERT_EQ(split.size(), 3u) << EncodeUtf8(argument);
        EXPECT_EQ(split[1], argument) << EncodeUtf8(argument);
        EXPECT_EQ(split[2], L"next") << EncodeUtf8(argument);
    }
}

class WindowsChildProcessTest : public testing::Test {
protected:
    // The test child lies beside this test program.
    static fs::path ChildFolder()
    {
        // GetModuleFileNameW returns the number of characters copied, and the string is shrunk to
        // that count before the folder is taken.
        std::wstring self(MAX_PATH, L'\0');
        self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
        return fs::path(self).parent_path();
    }
    static std::string Child() { return EncodeUtf8((ChildFolder() / L"malvory_test_child.exe").wstring()); }

    std::string Report() const { return EncodeUtf8((folder.Path() / L"report.txt").wstring()); }

    TemporaryFolder folder;
    // Each test gets a fresh runner and its own empty temporary folder for the report.
    std::unique_ptr<ChildProcessRunner> runner = CreateChildProcessRunner();
};

TEST_F(WindowsChildProcessTest, TheChildGetsItsArgumentsAndInputAndItsExitCodeComesBack)
{
    // After the report path, "7" comes back as the exit code. The rest cover an empty argument, a
    // trailing backslash, embedded quotes, Cyrillic and a four-byte UTF-8 character.
    const std::vector<std::string> arguments = {Report(),         "7",          "one",    "two words",       "",
                                                "C:\\a folder\\", "say \"hi\"", "Привет", "\xF0\x9F\x98\x80"};
    const ChildOutcome outcome =
        runner->Run(Child(), arguments, "line one\nстрока два\n", std::chrono::seconds(60), 1000);
    EXPECT_EQ(outcome.kind, ChildOutcome::Kind::Exited);
    EXPECT_EQ(outcome.value, 7);
    // The report holds the arguments after the first two, one per line, then "--" and the input
    // exactly as sent. The same bytes must also arrive on standard output.
    const std::string report =
        "one\ntwo words\n\nC:\\a folder\\\nsay \"hi\"\nПривет\n\xF0\x9F\x98\x80\n--\nline one\nстрока два\n";
    EXPECT_EQ(ReadBytes(folder / L"report.txt"), report);
    EXPECT_EQ(outcome.output, report) << "standard output comes back through the pipe";
}

// Far past any pipe buffer, and never ending: the limit ends the child long before the time does.
TEST_F(WindowsChildProcessTest, AChildThatWritesPastTheLimitIsEndedAndSaysSo)
{
    const auto start = std::chrono::steady_clock::now();
    // The output limit is 1 << 20 bytes, or 1048576. The outcome holds one byte more, 1048577
    // 'f's, which is how the overflow shows.
    const ChildOutcome outcome = runner->Run(Child(), {Report(), "flood"}, "", std::chrono::seconds(60), 1 << 20);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_EQ(outcome.kind, ChildOutcome::Kind::OutputTooLarge);
    EXPECT_EQ(outcome.output, std::string((1 << 20) + 1, 'f'));
}

TEST_F(WindowsChildProcessTest, InputLargerThanAPipeBufferArrivesWhole)
{
    // One MiB of input is more than a pipe buffer holds, so the runner must keep writing while the
    // child reads. The report then holds "--\n" followed by all of it.
    const std::string input(1 << 20, 'x');
    const ChildOutcome outcome =
        runner->Run(Child(), {Report(), "0"}, input, std::chrono::seconds(60), input.size() + 3);
    EXPECT_EQ(outcome.kind, ChildOutcome::Kind::Exited);
    EXPECT_EQ(ReadBytes(folder / L"report.txt"), "--\n" + input);
}

TEST_F(WindowsChildProcessTest, AChildPastItsLimitIsEndedAndSaysSo)
{
    // A 200 ms limit ends a child told to wait, and the outcome says TimedOut.
    const ChildOutcome outcome = runner->Run(Child(), {Report(), "wait"}, "", std::chrono::milliseconds(200), 0);
    EXPECT_EQ(outcome.kind, ChildOutcome::Kind::TimedOut);
}

TEST_F(WindowsChildProcessTest, ABareNameIsLookedUpOnPathOnlyWithExeAdded)
{
    {
        // PATH holds only the child's folder, and the name has no ".exe", so a start here shows
        // that the runner adds the extension when it searches PATH.
        const ScopedVariable path(L"PATH", ChildFolder().c_str());
        const ChildOutcome outcome =
            runner->Run("malvory_test_child", {Report(), "3"}, "", std::chrono::seconds(60), 100);
        EXPECT_EQ(outcome.kind, ChildOutcome::Kind::Exited);
        EXPECT_EQ(outcome.value, 3);
    }
    // The current folder is no place to look, as on Linux.
    const fs::path before = fs::current_path();
    // The child's folder becomes the current folder while PATH names the empty temporary folder.
    // The name must then go unfound, and the current folder is restored before the checks.
    fs::current_path(ChildFolder());
    const ScopedVariable path(L"PATH", folder.Path().c_str());
    const ChildOutcome outcome = runner->Run("malvory_test_child", {Report(), "3"}, "", std::chrono::seconds(60), 100);
    fs::current_path(before);
    EXPECT_EQ(outcome.kind, ChildOutcome::Kind::NotStarted);
    EXPECT_EQ(outcome.value, ERROR_FILE_NOT_FOUND);
}

TEST_F(WindowsChildProcessTest, AMissingProgramDoesNotStart)
{
    // A full path to a file that does not exist, and a bare name found nowhere on PATH, both end
    // as NotStarted with ERROR_FILE_NOT_FOUND.
    for (const std::string& program :
         {EncodeUtf8((folder / L"missing.exe").wstring()), std::string("malvory-no-such-program")}) {
        const ChildOutcome outcome = runner->Run(program, {}, "", std::chrono::seconds(60), 0);
        EXPECT_EQ(outcome.kind, ChildOutcome::Kind::NotStarted) << program;
        EXPECT_EQ(outcome.value, ERROR_FILE_NOT_FOUND) << program;
    }
}

} // namespace
} // namespace malvory
