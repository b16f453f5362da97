// The shell's open action as launch and search use it. Copies of the test child stand for programs; copies
// planted in the current folder must never start (they leave "<path>.started" when they do).
#include "platform/PlatformShell.h"

#include "WindowsTestSupport.h"
#include "common/Text.h"
#include "platform/windows/WindowsShellOutcome.h"

#include <gtest/gtest.h>

#include <shellapi.h>
#include <tlhelp32.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace malvory {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::ScopedVariable;
using test::TemporaryFolder;

// The placeholder the search templates in kShellCases use; OpenWithInsertion is told to replace it
// with the row's insertion.
constexpr wchar_t kPlaceholder[] = L"%search_word%";

// The folder of the running test program, where malvory_test_child.exe is expected. The buffer is
// cut to the count GetModuleFileNameW returns.
fs::path TestProgramFolder()
{
    std::wstring self(MAX_PATH, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    return fs::path(self).parent_path();
}

// Puts folder first on the search path, so a bare mvchild is found in bin. The first call gives
// the size with the terminating null and the second the length without it, which trims that null.
std::wstring PathWith(const fs::path& folder)
{
    const DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    std::wstring path(size, L'\0');
    path.resize(GetEnvironmentVariableW(L"PATH", path.data(), size));
    return folder.wstring() + L";" + path;
}

// Replaces each occurrence of from. The search resumes after the inserted text, so text in to is
// never replaced again. For example, "{long}{long}" with a thousand a's for {long} gives two
// thousand a's.
std::wstring Replace(std::wstring text, std::wstring_view from, const std::wstring& to)
{
    for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Ends the command prompts this process started: they would wait for input until the test run ends.
void EndOwnCommandPrompts()
{
    // Only cmd.exe processes whose parent is this process are ended, so prompts started by
    // anything else are left alone. If no snapshot can be taken, nothing is ended.
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ParentProcessID != GetCurrentProcessId() || _wcsicmp(entry.szExeFile, L"cmd.exe") != 0)
            continue;
        if (const HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, entry.th32ProcessID)) {
            TerminateProcess(process, 0);
            CloseHandle(process);
        }
    }
    CloseHandle(snapshot);
}

// Each test gets a new folder. bin holds mvchild.exe and is put first on PATH. here becomes the
// current folder and holds the planted copies mvplanted.exe, mvplanted a\b.exe, cmd.exe and
// mvfar.exe. Every copy is the test child, so any of them that starts leaves a .started mark.
class WindowsShellTest : public testing::Test {
protected:
    void SetUp() override
    {
        const fs::path child = TestProgramFolder() / L"malvory_test_child.exe";
        fs::create_directories(folder / L"bin");
        // With "mvplanted %search_word%" filled with "a\b.exe", the whole command text names the
        // planted file in this folder.
        fs::create_directories(folder / L"here\\mvplanted a");
        fs::copy_file(child, folder / L"bin\\mvchild.exe");
        for (const wchar_t* planted : {L"mvplanted.exe", L"mvplanted a\\b.exe", L"cmd.exe", L"mvfar.exe"})
            fs::copy_file(child, folder / (std::wstring(L"here\\") + planted));
        // The current folder belongs to the whole process, so the old one is kept and put back in
        // TearDown, before the temporary folder is removed.
        m_previousFolder = fs::current_path();
        fs::current_path(folder / L"here");
    }
    void TearDown() override { fs::current_path(m_previousFolder); }

    // Whatever was planted and started: give a start that is under way the time to leave its mark.
    std::vector<fs::path> StartedPlants() const
    {
        // A fixed two-second wait, because a plant that has been started writes its mark on its
        // own time; a mark made after this wait is not seen.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        std::vector<fs::path> started;
        // Recursive, so the plant inside "mvplanted a" is found too.
        for (const auto& entry : fs::recursive_directory_iterator(folder.Path()))
            if (entry.path().extension() == L".started")
                started.push_back(entry.path());
        return started;
    }

    // Members are made in declaration order: path is built from folder, and the PATH change is in
    // force before shell is made. They are destroyed in reverse order, so PATH is restored before
    // folder is removed.
    TemporaryFolder folder;
    ScopedVariable path{L"PATH", PathWith(folder / L"bin").c_str()};
    PlatformShell shell;

private:
    fs::path m_previousFolder;
};

struct ShellCase {
    const char* name;
    // "{dir}" is the test folder, "{report}" the report of this row, "{long}" a thousand characters.
    const wchar_t* file;
    const wchar_t* parameters;
    // When set, the file is a search template and this fills its placeholder.
    const wchar_t* insertion;
    ShellOutcome expected;
    const char* reported; // The started child's arguments, one a line; null when nothing may start.
};

using S = ShellOutcome;

// clang-format off
const ShellCase kShellCases[] = {
    {"BareNameOnPath", L"mvchild", L"\"{report}\" 0 a b", nullptr, S::Started, "a\nb\n"},
    {"BareNameInTheCurrentFolderOnly", L"mvplanted", L"", nullptr, S::FileNotFound, nullptr},
    {"BareNameWithExeInTheCurrentFolderOnly", L"mvplanted.exe", L"", nullptr, S::FileNotFound, nullptr},
    {"ProgramTemplateSplitAtExe", L"{dir}\\bin\\mvchild.exe \"{report}\" 0 file:///doc/%search_word%", L"",
     L"a\" --evil \"b", S::Started, "file:///doc/a\" --evil \"b\n"},
    {"ProgramTemplateOnPath", L"mvchild \"{report}\" 0 \"%search_word% x\"", L"", L"c:\\y z\\", S::Started,
     "c:\\y z\\ x\n"},
    {"ProgramTemplateNotOnPath", L"mvplanted %search_word%", L"", L"a\\b.exe", S::FileNotFound, nullptr},
    {"WordsAsBareName", L"%search_word%", L"", L"mvplanted", S::FileNotFound, nullptr},
    {"WordsAsPath", L"%search_word%", L"", L".\\mvplanted.exe", S::FileNotFound, nullptr},
    {"WordsAsDriveRelativePath", L"%search_word%", L"", L"c:mvfar.exe", S::FileNotFound, nullptr},
    {"OverlongAddress", L"https://example.invalid/?q={long}", L"", nullptr, S::PathNotFound, nullptr},
    {"OverlongSearchAddress", L"https://example.invalid/?q=%search_word%", L"", L"{long}", S::PathNotFound, nullptr},
    {"OverlongFile", L"{dir}\\{long}.exe", L"", nullptr, S::PathNotFound, nullptr},
};
// clang-format on

TEST_F(WindowsShellTest, StartsWhatIsConfiguredAndNothingFromTheCurrentFolder)
{
    // Fills {long}. A thousand characters make the address or file name too long, and those rows
    // expect PathNotFound.
    const std::wstring longText(1000, L'a');
    for (const ShellCase& c : kShellCases) {
        SCOPED_TRACE(c.name);
        // Each row has its own report file, so a row cannot read an earlier row's output.
        const fs::path report = folder / (L"report-" + DecodeUtf8(c.name) + L".txt");
        auto fill = [&](const wchar_t* text) {
            return Replace(Replace(Replace(text, L"{dir}", folder.Path().wstring()), L"{report}", report.wstring()),
                           L"{long}", longText);
        };
        // Rows with an insertion use the file as a search template; the other rows are plain opens
        // with their parameters.
        const ShellOutcome outcome = c.insertion
                                         ? shell.OpenWithInsertion(fill(c.file), kPlaceholder, fill(c.insertion))
                                         : shell.Open(fill(c.file), fill(c.parameters));
        EXPECT_EQ(outcome, c.expected);
        if (!c.reported)
            continue;
        std::optional<std::string> arguments;
        // Polls up to 300 times at 100 ms, about 30 seconds, until the child has written its
        // report; ReadBytes gives nullopt while the file is missing.
        for (int attempt = 0; attempt < 300 && !(arguments = ReadBytes(report)); ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // The child writes each argument on its own line, then "--", then its standard input,
        // which is empty here, so reported plus "--\n" is the whole report.
        EXPECT_EQ(arguments, std::string(c.reported) + "--\n");
    }
    // Checked once after all rows: no planted copy may have started, whatever outcome each row
    // returned.
    EXPECT_EQ(StartedPlants(), std::vector<fs::path>{});
}

struct ResultCase {
    std::intptr_t result;
    ShellOutcome outcome;
};

// Every result ShellExecuteW documents, and what lies around them.
const ResultCase kResultCases[] = {
    {0, S::OutOfResources},
    {1, S::Unknown},
    {ERROR_FILE_NOT_FOUND, S::FileNotFound},
    {ERROR_PATH_NOT_FOUND, S::PathNotFound},
    {4, S::Unknown},
    {SE_ERR_ACCESSDENIED, S::AccessDenied},
    {SE_ERR_OOM, S::OutOfMemory},
    {ERROR_BAD_FORMAT, S::BadFormat},
    {25, S::Unknown},
    {SE_ERR_SHARE, S::SharingViolation},
    {SE_ERR_ASSOCINCOMPLETE, S::IncompleteAssociation},
    {SE_ERR_DDETIMEOUT, S::DdeTimedOut},
    {SE_ERR_DDEFAIL, S::DdeFailed},
    {SE_ERR_DDEBUSY, S::DdeBusy},
    {SE_ERR_NOASSOC, S::NoAssociation},
    {SE_ERR_DLLNOTFOUND, S::LibraryNotFound},
    {33, S::Started},
    {42, S::Started},
    {-1, S::Unknown},
    {-42, S::Unknown},
};

// ShellOutcomeOf maps the value ShellExecuteW returns. Each documented error value has its own
// outcome, 33 and 42 mean Started, and other values such as 1, 4, 25 and -42 give Unknown.
TEST(WindowsShellOutcome, EachResultOfTheShellStandsForItsOutcome)
{
    for (const ResultCase& c : kResultCases) {
        SCOPED_TRACE(c.result);
        EXPECT_EQ(ShellOutcomeOf(c.result), c.outcome);
    }
}

TEST_F(WindowsShellTest, CommandPromptIsTheSystemOne)
{
    // The planted cmd.exe lies in the current folder, so if no .started mark appears, the prompt
    // that opened was not that copy.
    shell.OpenCommandPrompt();
    const std::vector<fs::path> started = StartedPlants();
    // The prompts are ended before the check, so a failed expectation still leaves none of them
    // waiting for input.
    EndOwnCommandPrompts();
    EXPECT_EQ(started, std::vector<fs::path>{});
}

} // namespace
} // namespace malvory
