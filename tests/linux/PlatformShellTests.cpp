/*
 * Exercises PlatformShell on Linux by putting a fresh temporary folder at the front of PATH and
 * filling it with small shell scripts that write their arguments to a ".record" file beside
 * themselves. Each test calls Open, OpenSearch or OpenCommandPrompt, then either waits for a
 * finished record and compares the arguments, or scans the whole folder to show that no record
 * appeared. The kOpenCases table covers quoting, bare names, addresses and documents handed to
 * xdg-open, and the failure outcomes. Other tests cover refused permissions, the current folder,
 * search templates and the choice of terminal. TearDown checks that no child process is left for
 * this process to reap.
 */
#include "platform/PlatformShell.h"

#include "common/Text.h"
#include "config/Configuration.h"
#include "config/Settings.h"
#include "interpreter/Launch.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace malvory {
namespace {

namespace fs = std::filesystem;

// Written last by every recorder, so a reader can tell a finished record from one still being
// written.
constexpr const char* kEndMarker = "<end>";

// Restores one environment variable, set or unset, when the test ends.
class ScopedVariable {
public:
    // Only remembers the current value; the variable itself changes only through Set or Unset.
    explicit ScopedVariable(const char* name) : m_name(name)
    {
        if (const char* value = std::getenv(name))
            m_previous = value;
    }
    // Puts back the remembered value, or removes the variable if it was unset when the object was
    // made.
    ~ScopedVariable()
    {
        if (m_previous)
            setenv(m_name, m_previous->c_str(), 1);
        else
            unsetenv(m_name);
    }
    // A copy would restore the same variable a second time from a stale value.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

    void Set(const std::string& value) { setenv(m_name, value.c_str(), 1); }
    void Unset() { unsetenv(m_name); }
    // Gives "" when the variable was unset, so SetUp then builds PATH as "<folder>:" with an empty
    // last entry.
    std::string Previous() const { return m_previous.value_or(""); }

private:
    // The name is held by pointer, not copied, so it must outlive the object; string literals do.
    const char* m_name;
    std::optional<std::string> m_previous;
};

// Creates missing parent folders, writes the bytes unchanged, then sets exactly the given
// permission bits.
void WriteFile(const fs::path& path, const std::string& content, fs::perms permissions)
{
    fs::create_directories(path.parent_path());
    // The temporary stream is flushed and closed at the end of this statement, before the
    // permissions are applied.
    std::ofstream(path, std::ios::binary) << content;
    fs::permissions(path, permissions);
}

// For example "/tmp/m/progA" gives "/tmp/m/progA.record".
fs::path RecordPath(const fs::path& program)
{
    return program.string() + ".record";
}

// A stand-in program that writes its arguments one per line, then an end marker, beside itself.
void MakeRecorder(const fs::path& program, const std::string& beforeExit = "")
{
    // beforeExit is appended after the redirection, so it runs only once the record and its end
    // marker are written; the xdg-open recorder uses it to exit with status 4 for "nohandler:"
    // addresses.
    WriteFile(program,
              "#!/bin/sh\n{ for argument in \"$@\"; do printf '%s\\n' \"$argument\"; done; printf '%s\\n' '" +
                  std::string(kEndMarker) + "'; } > '" + RecordPath(program).string() + "'\n" + beforeExit,
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

// The recorded arguments once the record is complete; nothing if it does not appear in time.
std::optional<std::vector<std::string>> WaitForRecord(const fs::path& program)
{
    // Polls for up to 20 seconds, since the started program runs on its own and may write late.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        // The file is reopened on every turn; a missing or half-written record has no end marker
        // and the loop tries again.
        std::ifstream input(RecordPath(program));
        std::vector<std::string> lines;
        for (std::string line; std::getline(input, line);)
            lines.push_back(line);
        if (!lines.empty() && lines.back() == kEndMarker) {
            lines.pop_back();
            return lines;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // An empty optional never equals an expected vector, so the caller's EXPECT_EQ fails instead
    // of hanging.
    return std::nullopt;
}

// Replaces every "{dir}" with the folder; for example "{dir}/docs" with "/tmp/m" gives
// "/tmp/m/docs".
std::string Substitute(std::string text, const std::string& folder)
{
    // The next search starts after the inserted folder, so a folder name that itself holds "{dir}"
    // is not replaced again.
    for (size_t at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}", at + folder.size()))
        text.replace(at, 5, folder);
    return text;
}

class PlatformShellTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp rewrites the Xs in place and creates the folder with mode 0700.
        char pattern[] = "/tmp/malvory-shell-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        // Prepending lets these recorders, xdg-open among them, shadow programs of the same name
        // elsewhere on PATH.
        m_path.Set(m_folder.string() + ":" + m_path.Previous());

        // "sub dir/progC" sits in a folder whose name holds a space and is not on PATH, so it can
        // only be reached through a quoted path.
        for (const char* name : {"progA", "progB", "sub dir/progC"})
            MakeRecorder(m_folder / name);
        // A handler that cannot open "nohandler:" addresses, as xdg-open reports a missing association.
        MakeRecorder(m_folder / "xdg-open", "case \"$1\" in nohandler:*) exit 4;; esac\n");
        WriteFile(m_folder / "notes.txt", "text\n", fs::perms::owner_read | fs::perms::owner_write);
        WriteFile(m_folder / "my notes.txt", "text\n", fs::perms::owner_read | fs::perms::owner_write);
        // Executable by its owner but neither a script nor a loadable program, which the table
        // expects to be reported as BadFormat.
        WriteFile(m_folder / "garbage", std::string("\x7f\x01\x02 not a program\n"), fs::perms::owner_all);
        fs::create_directories(m_folder / "docs");
    }

    void TearDown() override
    {
        // Every start is re-parented away; a child left here would become a zombie of the caller.
        errno = 0;
        // With WNOHANG, waitpid(-1) returns -1 with ECHILD only when this process has no children
        // at all; a running child gives 0 and an unreaped one gives its id.
        EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
        std::error_code ignored;
        // Gives back the permissions that RefusedPermissionIsAccessDenied removed, so remove_all
        // can enter the folder; the error is ignored when no such folder exists.
        fs::permissions(m_folder / "locked", fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(m_folder, ignored);
    }

    // Fills in {dir} first and then decodes UTF-8, since the shell calls take wide strings.
    std::wstring Text(const std::string& text) const { return DecodeUtf8(Substitute(text, m_folder.string())); }

    fs::path m_folder;
    // Declared before m_shell, so it is destroyed after it and PATH is restored as the fixture
    // ends.
    ScopedVariable m_path{"PATH"};
    PlatformShell m_shell{std::chrono::seconds(20)};
};

// One row: file and parameters go to Open after {dir} substitution; arguments are what the
// recorder must write, also with {dir} filled.
struct OpenCase {
    const char* name;
    const char* file;
    const char* parameters;
    ShellOutcome expected;
    const char* recorder; // Relative to the test folder; null when nothing may start.
    std::vector<std::string> arguments;
};

using S = ShellOutcome;

// clang-format off
const OpenCase kOpenCases[] = {
    {"ExecutablePathWithQuotedParameters", "{dir}/progA",
     "-x \"two words\" 'single $HOME' plain\\ space $HOME ~ *", S::Started, "progA",
     {"-x", "two words", "single $HOME", "plain space", "$HOME", "~", "*"}},
    {"CyrillicParameters", "{dir}/progA", "'мои документы' ёж", S::Started, "progA", {"мои документы", "ёж"}},
    {"BareNameOnPath", "progB", "--one two", S::Started, "progB", {"--one", "two"}},
    {"FirstWordOnPath", "progA --flag x", "", S::Started, "progA", {"--flag", "x"}},
    {"FirstWordWithParameters", "progB --flag", "'y z'", S::Started, "progB", {"--flag", "y z"}},
    {"FirstWordExecutablePath", "{dir}/progA -q", "", S::Started, "progA", {"-q"}},
    {"QuotedProgramPathWithSpace", "'{dir}/sub dir/progC' -v", "", S::Started, "sub dir/progC", {"-v"}},
    {"AddressToHandler", "https://example.org/a b?q=1", "", S::Started, "xdg-open", {"https://example.org/a b?q=1"}},
    {"MailAddressToHandler", "mailto:someone@example.org", "", S::Started,
     "xdg-open", {"mailto:someone@example.org"}},
    {"FolderToHandler", "{dir}/docs", "", S::Started, "xdg-open", {"{dir}/docs"}},
    {"DocumentToHandler", "{dir}/notes.txt", "", S::Started, "xdg-open", {"{dir}/notes.txt"}},
    {"DocumentWithParameters", "{dir}/my notes.txt", "-p '2 3'", S::Started,
     "xdg-open", {"{dir}/my notes.txt", "-p", "2 3"}},
    {"HandlerRefuses", "nohandler:x", "", S::NoAssociation, "xdg-open", {"nohandler:x"}},
    {"EmptyTarget", "", "", S::FileNotFound, nullptr, {}},
    {"MissingFile", "{dir}/missing", "", S::FileNotFound, nullptr, {}},
    {"MissingBareName", "no-such-program-here", "", S::FileNotFound, nullptr, {}},
    {"MissingBareNameWithWords", "no-such-program-here --x", "-y", S::FileNotFound, nullptr, {}},
    {"DriveLetterIsNotAnAddress", "c:notes", "", S::FileNotFound, nullptr, {}},
    {"MissingFolder", "{dir}/nodir/prog", "", S::PathNotFound, nullptr, {}},
    {"MissingFolderWithWords", "{dir}/nodir/prog --x", "", S::PathNotFound, nullptr, {}},
    {"FileUsedAsFolder", "{dir}/notes.txt/prog", "", S::PathNotFound, nullptr, {}},
    {"NotAnExecutableFormat", "{dir}/garbage", "-x", S::BadFormat, nullptr, {}},
};
// clang-format on

void PrintTo(const OpenCase& c, std::ostream* out)
{
    *out << c.name;
}

// Combines the temporary folder fixture with a row of kOpenCases as the parameter.
class PlatformShellOpen : public PlatformShellTest, public testing::WithParamInterface<OpenCase> {};

TEST_P(PlatformShellOpen, StartsTheRightProgramOrReportsWhyNot)
{
    const OpenCase& c = GetParam();
    // The outcome is checked first, whatever happens with the records afterwards.
    EXPECT_EQ(m_shell.Open(Text(c.file), Text(c.parameters)), c.expected);
    // Rows without a recorder must start nothing: no ".record" file may exist anywhere under the
    // folder, including "sub dir".
    if (!c.recorder) {
        for (const auto& entry : fs::recursive_directory_iterator(m_folder))
            EXPECT_NE(entry.path().extension(), ".record") << entry.path() << " shows that something started";
        return;
    }
    // Expected arguments get the same substitution, so DocumentToHandler expects the absolute path
    // of notes.txt.
    std::vector<std::string> expected;
    for (const auto& argument : c.arguments)
        expected.push_back(Substitute(argument, m_folder.string()));
    EXPECT_EQ(WaitForRecord(m_folder / c.recorder), expected);
}

// Row names consist only of letters, which gtest needs for test names.
std::string OpenCaseName(const testing::TestParamInfo<OpenCase>& param)
{
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Targets, PlatformShellOpen, testing::ValuesIn(kOpenCases), OpenCaseName);

TEST_F(PlatformShellTest, WithoutHandlerDocumentsAndAddressesHaveNoAssociation)
{
    fs::remove(m_folder / "xdg-open");
    // With PATH holding only the test folder, neither the removed recorder nor any system xdg-open
    // can be found.
    m_path.Set(m_folder.string());
    for (const char* target : {"https://example.org", "{dir}/notes.txt", "{dir}/docs"}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(m_shell.Open(Text(target), L""), ShellOutcome::NoAssociation);
    }
}

TEST_F(PlatformShellTest, HandlerThatNeverReturnsCountsAsStarted)
{
    // Waiting for this handler's exit would hang the test far beyond its time limit.
    const fs::path handlerIdentity = m_folder / "handlerIdentity";
    // $$ is the shell's process id, and exec makes sleep run under that same id, so the recorded
    // number is the one to kill.
    MakeRecorder(m_folder / "xdg-open", "printf '%s\\n' $$ '" + std::string(kEndMarker) + "' > '" +
                                            RecordPath(handlerIdentity).string() + "'\nexec sleep 600\n");
    // A shell built with 200 ms rather than the fixture's 20 s; the test expects Started even
    // though the handler keeps running.
    PlatformShell shell(std::chrono::milliseconds(200));
    EXPECT_EQ(shell.Open(L"https://example.org", L""), ShellOutcome::Started);
    EXPECT_EQ(WaitForRecord(m_folder / "xdg-open"), std::vector<std::string>{"https://example.org"});

    const auto identity = WaitForRecord(handlerIdentity);
    // Asserted before stol, which would throw on a missing or malformed record.
    ASSERT_TRUE(identity && identity->size() == 1);
    // Ends the handler so it does not keep sleeping for ten minutes after the test.
    kill(static_cast<pid_t>(std::stol(identity->front())), SIGKILL);
}

TEST_F(PlatformShellTest, RefusedPermissionIsAccessDenied)
{
    // The checks below rely on permission bits, which root bypasses.
    if (geteuid() == 0)
        GTEST_SKIP() << "root passes every permission check";
    MakeRecorder(m_folder / "locked/progA");
    // With no permissions the folder cannot be searched, so the program inside cannot be reached,
    // with or without following words.
    fs::permissions(m_folder / "locked", fs::perms::none);
    // Executable for others only: the owner may not run it.
    WriteFile(m_folder / "othersOnly", "#!/bin/sh\n", fs::perms::owner_read | fs::perms::others_exec);
    for (const char* target : {"{dir}/locked/progA", "{dir}/locked/progA --x", "{dir}/othersOnly"}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(m_shell.Open(Text(target), L""), ShellOutcome::AccessDenied);
    }
}

// Configured as a bare name but not installed: whatever lies under that name in the current folder is not it.
TEST_F(PlatformShellTest, BareNamesNeverComeFromTheCurrentFolder)
{
    const fs::path here = m_folder / "here";
    // A data file, a document, an executable recorder and a folder: each is a different kind of
    // match that a search of the current folder could find.
    WriteFile(here / "thunderbird", "a data file\n", fs::perms::owner_read | fs::perms::owner_write);
    WriteFile(here / "notes.odt", "a document\n", fs::perms::owner_read | fs::perms::owner_write);
    MakeRecorder(here / "runme");
    fs::create_directories(here / "Downloads");
    const fs::path previous = fs::current_path();
    // Changes the working folder of the whole process; it is put back below, after the checks.
    fs::current_path(here);
    for (const char* target : {"thunderbird", "notes.odt", "runme", "Downloads", "thunderbird --compose"}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(m_shell.Open(Text(target), L""), ShellOutcome::FileNotFound);
    }
    fs::current_path(previous);
    // The runme recorder would have left here/runme.record if it had been started.
    for (const auto& entry : fs::recursive_directory_iterator(m_folder))
        EXPECT_NE(entry.path().extension(), ".record") << entry.path() << " shows that something started";
}

struct SearchCase {
    const char* argument;
    const char* recorder;
    std::vector<std::string> arguments;
};

// Search words come from a phrase, perhaps spoken: they stay inside the one argument the template gives them.
TEST_F(PlatformShellTest, SearchWordsStayInsideTheirArgument)
{
    // Each line maps a search name to a command template; the cases expect the first word of the
    // phrase to pick the template and the rest to fill %search_word%.
    Configuration settings;
    ApplyConfigLines(settings, {L"[SEARCH_docs] = progA file:///usr/share/doc/%search_word%;",
                                L"[SEARCH_quoted] = progB --title 'x y' \"q=%search_word%\" -- '%search_word%';"});
    // clang-format off
    const SearchCase cases[] = {
        {"docs bash --profile /tmp/evil a b", "progA", {"file:///usr/share/doc/bash --profile /tmp/evil a b"}},
        {"docs", "progA", {"file:///usr/share/doc/"}},
        {"quoted it's \"a\" $home \\ 'b", "progB",
         {"--title", "x y", "q=it's \"a\" $home \\ 'b", "--", "it's \"a\" $home \\ 'b"}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        // Both docs cases use progA, so the record of the earlier case is removed before the next
        // one can be mistaken for it.
        fs::remove(RecordPath(m_folder / c.recorder));
        (void)OpenSearch(m_shell, settings.vocabulary.searchTargets, DecodeUtf8(c.argument));
        EXPECT_EQ(WaitForRecord(m_folder / c.recorder), c.arguments);
    }
}

struct PlantedSearchCase {
    const char* argument;
    const char* recorder; // Relative to the test folder; null when nothing may start.
    std::vector<std::string> arguments;
};

// The words of a search are no path: whatever lies in the current folder under the filled text never runs.
TEST_F(PlatformShellTest, SearchWordsNeverNameAFileOfTheCurrentFolder)
{
    Configuration settings;
    // The templates put the word after a program on PATH, after a program that is not installed,
    // alone, and inside one quoted word.
    ApplyConfigLines(settings, {L"[SEARCH_onpath] = progA %search_word%;", L"[SEARCH_absent] = nothere %search_word%;",
                                L"[SEARCH_whole] = %search_word%;", L"[SEARCH_quoted] = 'progB %search_word%';"});
    const fs::path here = m_folder / "here";
    // A name like "progA a/b" creates the folder "progA a" holding b, so the planted path equals
    // the filled text "progA a/b".
    for (const char* planted : {"progA a/b", "nothere a/b", "runme", "sub/runme", "progB x/y"})
        MakeRecorder(here / planted);
    // clang-format off
    const PlantedSearchCase cases[] = {
        {"onpath a/b", "progA", {"a/b"}},
        {"absent a/b", nullptr, {}},
        {"whole ./runme", nullptr, {}},
        {"whole sub/runme", nullptr, {}},
        {"quoted x/y", nullptr, {}},
    };
    // clang-format on
    const fs::path previous = fs::current_path();
    // The searches run with the planted folder as the working folder, so a relative lookup would
    // find the planted files.
    fs::current_path(here);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        (void)OpenSearch(m_shell, settings.vocabulary.searchTargets, DecodeUtf8(c.argument));
        // Only the onpath row may start something: progA from PATH with "a/b" as its argument.
        if (c.recorder) {
            EXPECT_EQ(WaitForRecord(m_folder / c.recorder), c.arguments);
            // Removed so the final scan reports only records that should never have appeared.
            fs::remove(RecordPath(m_folder / c.recorder));
        }
    }
    fs::current_path(previous);
    // Planted programs write their record at once; the searches above have all returned.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (const auto& entry : fs::recursive_directory_iterator(m_folder))
        EXPECT_NE(entry.path().extension(), ".record") << entry.path() << " shows that something started";
}

// One terminal row: the programs are installed in the row's bin folder and TERMINAL is set from
// terminalVariable after {dir} substitution.
struct PromptCase {
    const char* name;
    std::vector<const char*> programs;
    const char* terminalVariable; // Null for unset.
    const char* expectedProgram;
    std::vector<std::string> arguments;
};

// clang-format off
const PromptCase kPromptCases[] = {
    {"TerminalEmulatorFirst", {"x-terminal-emulator", "myterm", "xterm"}, "myterm",
     "x-terminal-emulator", {}},
    {"TerminalVariableWithOptions", {"myterm", "xterm"}, "myterm --hold 'a b'", "myterm", {"--hold", "a b"}},
    {"TerminalVariableAsPath", {"xterm"}, "{dir}/bin/other/myterm", "other/myterm", {}},
    {"XtermLast", {"xterm"}, nullptr, "xterm", {}},
    {"XtermWhenTerminalVariableIsMissing", {"xterm"}, "not-installed", "xterm", {}},
};
// clang-format on

TEST_F(PlatformShellTest, CommandPromptStartsTheDesktopTerminal)
{
    // Restores TERMINAL after the whole loop.
    ScopedVariable terminal("TERMINAL");
    for (const auto& c : kPromptCases) {
        SCOPED_TRACE(c.name);
        // A folder of its own per row, so the real system's terminals stay out of the way.
        const fs::path bin = m_folder / c.name / "bin";
        for (const char* program : c.programs)
            MakeRecorder(bin / program);
        // Reachable only by path, for the row whose TERMINAL names it directly.
        MakeRecorder(bin / "other/myterm");
        // PATH is only the row's folder, so each row sees just the programs its table entry
        // installs.
        m_path.Set(bin.string());
        // {dir} stands for the row's folder here, so "{dir}/bin/other/myterm" names the recorder
        // made two lines above.
        if (c.terminalVariable)
            terminal.Set(Substitute(c.terminalVariable, (m_folder / c.name).string()));
        else
            terminal.Unset();

        m_shell.OpenCommandPrompt();
        // The table expects x-terminal-emulator before TERMINAL, TERMINAL's options split by
        // quoting, and xterm when TERMINAL is unset or names nothing installed.
        EXPECT_EQ(WaitForRecord(bin / c.expectedProgram), c.arguments);
    }
}

} // namespace
} // namespace malvory
