// Hostile and broken input: each case shows the outcome (the silence or the reply the program gives),
// and that nothing crashes, hangs or gets lost.
#include "common/Text.h"
#include "config/ConfigPaths.h"
#include "config/ConfigReader.h"
#include "config/Configuration.h"
#include "config/LearnBase.h"
#include "config/Settings.h"
#include "interpreter/Dispatch.h"
#include "interpreter/Session.h"
#include "support/MemoryFiles.h"
#include "support/RecordingHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include <sys/stat.h>

namespace malvory {
namespace {

// Each test gets a fresh Configuration, ConfigPaths and in-memory file set. The loader is declared
// last because it is built from references to those three members, and members are initialised in
// declaration order.
class BadConfigurationTest : public ::testing::Test {
protected:
    Configuration settings;
    ConfigPaths paths;
    test::MemoryFiles files;
    ConfigLoader loader{settings, paths, files};

    // Write stores files under /b/conf/, and every test relies on LocateConfigFiles placing the
    // config folder there for this program path.
    void SetUp() override { LocateConfigFiles(paths, L"/b/malvory"); }
    void Write(const std::wstring& name, std::string content) { files.files[L"/b/conf/" + name] = std::move(content); }
    bool Load() { return loader.Load(); }
    // Judging by the rows, an entry written as "[RUN_after]" is looked up under the phrase
    // "after".
    bool HasRun(const std::wstring& phrase) const { return settings.vocabulary.runTargets.Lookup(phrase).has_value(); }
};

// Fifty thousand opened groups must neither exhaust the stack nor lose the line after them.
// Reading the same text into a fresh LoadScratch must also pop every group it pushed.
TEST_F(BadConfigurationTest, FiftyThousandNestedGroupsOnlyLengthenKeys)
{
    std::string main;
    for (int i = 0; i < 50000; ++i)
        main += "(G {\n";
    main += "[K] = v;\n";
    for (int i = 0; i < 50000; ++i)
        main += "})\n";
    main += "[RUN_after] = x;\n";
    Write(L"xConfig.xcfg", main);
    ASSERT_TRUE(Load());
    EXPECT_TRUE(HasRun(L"after"));
    LoadScratch scratch;
    ReadConfigFile(paths, scratch, main, files);
    EXPECT_TRUE(scratch.groupStack.empty());
}

TEST_F(BadConfigurationTest, UnclosedBlockCommentSwallowsTheRestUntilClosed)
{
    // The main file includes open.xcfg, which opens a block comment and never closes it. The
    // learn-base file is also present, so the test can see what that open comment hides.
    Write(L"xConfig.xcfg", "[RUN_before] = x;\n@include( open.xcfg );\n[RUN_hidden] = x;\n");
    Write(L"open.xcfg", "[RUN_inside] = x; /* never closed\n");
    Write(L"xConfig.learnbase.xcfg", "\n[run_learned] = x;");
    ASSERT_TRUE(Load());
    EXPECT_TRUE(HasRun(L"before"));
    EXPECT_TRUE(HasRun(L"inside"));
    // The main file's comments are settled before its includes are read, so its own later lines stay;
    // the files read after the opening, the learned commands included, are swallowed.
    EXPECT_TRUE(HasRun(L"hidden"));
    EXPECT_FALSE(HasRun(L"learned"));
    // The comment goes on into the next load until a "*/" closes it.
    ASSERT_TRUE(Load());
    // The second load starts inside the comment the first load left open, so even the main file's
    // entries are swallowed and the vocabulary ends up empty.
    EXPECT_TRUE(settings.vocabulary.runTargets.Empty());
    Write(L"xConfig.xcfg", "*/ [RUN_again] = x;\n");
    ASSERT_TRUE(Load());
    EXPECT_TRUE(HasRun(L"again"));
    EXPECT_TRUE(HasRun(L"learned"));
}

// A main file of about 50 MiB of generated entries ends with an include of one 10 MiB value. The
// check on "long" proves the value keeps its full length.
TEST_F(BadConfigurationTest, HugeFilesAndLinesLoad)
{
    std::string huge;
    huge.reserve(50u << 20);
    for (int i = 0; huge.size() < (50u << 20); ++i)
        huge += "[RUN_alias" + std::to_string(i) + "] = /usr/bin/program --option value; # comment\n";
    huge += "[RUN_last] = x;\n";
    Write(L"xConfig.xcfg", std::move(huge));
    std::string longLine = "[RUN_long] = " + std::string(10u << 20, 'a') + ";\n";
    Write(L"long.xcfg", std::move(longLine));
    // The include is appended after all 50 MiB, so the long file is read only once the huge one
    // has been read through.
    files.files[L"/b/conf/xConfig.xcfg"] += "@include( long.xcfg );\n";
    ASSERT_TRUE(Load());
    EXPECT_TRUE(HasRun(L"alias0"));
    EXPECT_TRUE(HasRun(L"last"));
    EXPECT_EQ(settings.vocabulary.runTargets.Lookup(L"long")->size(), 10u << 20);
}

TEST_F(BadConfigurationTest, InvalidUtf8AndBinaryFilesEndTheirOwnReading)
{
    Write(L"xConfig.xcfg",
          "[RUN_a] = x;\n@include( bad.xcfg );\n@include( binary.xcfg );\n[RUN_b] = y\xC3\x28;\n[RUN_c] = z;\n");
    // The lone byte 0xE9 is not valid UTF-8. The entry before it is kept, while that line and
    // everything after it in bad.xcfg is dropped.
    Write(L"bad.xcfg", "[RUN_ok] = x;\n[RUN_cut] = \xE9t\xE9;\n[RUN_lost] = x;\n");
    std::string binary(4096, '\0');
    // The fixed seed makes the random binary file the same on every run.
    std::mt19937 random(7);
    for (auto& byte : binary)
        byte = static_cast<char>(random());
    Write(L"binary.xcfg", binary);
    ASSERT_TRUE(Load());
    EXPECT_TRUE(HasRun(L"a"));
    EXPECT_TRUE(HasRun(L"ok"));
    EXPECT_FALSE(HasRun(L"cut"));
    EXPECT_FALSE(HasRun(L"lost"));
    // The main file stops at its own bad byte; the partial line is no entry.
    EXPECT_FALSE(HasRun(L"b"));
    EXPECT_FALSE(HasRun(L"c"));
}

// Malformed patterns in the alias options must add no phrases. None of the lines dispatches, and
// the host records no call.
TEST_F(BadConfigurationTest, PatternsThatAreNotPatternsAreNoPhrases)
{
    Write(L"xConfig.xcfg", "[OPT_APP_CONFIG_UPDATECFG_ALIASES] = ^(обновить;\n[run_aliases] = open|((;\n"
                           "[search_aliases] = [;\n[RUN_x] = /bin/x;\n");
    ASSERT_TRUE(Load());
    test::RecordingHost host;
    Session session;
    const wchar_t* lines[] = {L"обновить", L"^(обновить", L"open x", L"(( x", L"[ x"};
    for (const wchar_t* line : lines) {
        SCOPED_TRACE(EncodeUtf8(line));
        EXPECT_EQ(ExecuteCommand(settings, session, loader, host, line), CommandBranch::Unknown);
    }
    EXPECT_TRUE(host.calls.empty());
}

namespace fs = std::filesystem;

// This fixture uses a real folder named after the process id and a loader with no file set of its
// own, so it reads the disk. The main file holds one configured entry.
class LearnedPhraseTest : public ::testing::Test {
protected:
    fs::path root = fs::temp_directory_path() / ("malvory-bad-" + std::to_string(::getpid()));
    Configuration settings;
    ConfigPaths paths;
    ConfigLoader loader{settings, paths};
    void SetUp() override
    {
        fs::create_directories(root / "conf");
        std::ofstream(root / "conf" / "xConfig.xcfg") << "[RUN_configured] = keep;\n";
        LocateConfigFiles(paths, DecodeUtf8((root / "malvory").string()));
    }
    void TearDown() override { fs::remove_all(root); }
};

TEST_F(LearnedPhraseTest, GrammarBreakingPhrasesAreRefusedWhole)
{
    struct Row {
        const wchar_t* phrase;
        const wchar_t* command;
        const wchar_t* readBack; // the phrase after a reload, or nullptr when the pair is refused
    };
    const Row rows[] = {
        {L"a]b", L"cmd1", nullptr},
        {L"pipe|line", L"cmd2", L"line"},
        {L"line\nbreak", L"cmd3", L"line break"},
        {L"tail", L"=: -cmd4", nullptr},
        {L"ok after", L"cmd5", L"ok after"},
        {L"opens /* a comment", L"cmd6", nullptr},
        {L"hidden", L"cmd7 */", nullptr},
        {L"gallery", L"gedit /media/*.jpg", nullptr},
        {L"aliases", L"hijack", nullptr},
        {L"visible", L"cmd8", L"visible"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(EncodeUtf8(row.phrase));
        // A pair counts as stored exactly when its row gives a read-back phrase. Every other pair
        // must be refused whole, with nothing written.
        EXPECT_EQ(AppendLearnedCommandNow(settings, paths, row.phrase, row.command) == LearnOutcome::Stored,
                  row.readBack != nullptr);
    }
    // Two reloads: nothing learned leaves a comment open to swallow the main file.
    ASSERT_TRUE(loader.Load());
    // The second load would show a comment left open by a learned line, since that comment would
    // carry over into the main file.
    ASSERT_TRUE(loader.Load());
    for (const auto& row : rows) {
        if (row.readBack) {
            EXPECT_TRUE(settings.vocabulary.runTargets.Lookup(row.readBack).has_value()) << EncodeUtf8(row.readBack);
        }
    }
    // The configured entry must survive next to the learned ones.
    EXPECT_EQ(settings.vocabulary.runTargets.Lookup(L"configured"), L"keep");
    // runVerbs keeps this list, so the refused "aliases" pair changed nothing.
    EXPECT_EQ(settings.vocabulary.runVerbs, L"run|open|открыть|запустить");
    EXPECT_EQ(settings.vocabulary.runTargets.Size(), 6u);
    // After both loads, no block comment is left open.
    EXPECT_FALSE(loader.IsCommentOpen());
}

// Special files and files outside conf/ planted where the loader looks: none is read, none blocks the load.
TEST_F(LearnedPhraseTest, IncludesReadOnlyRegularFilesInsideTheFolderAndOfBoundedSize)
{
    std::ofstream(root / "outside.xcfg") << "[RUN_outside] = x;\n";
    std::ofstream(root / "conf" / "inside.xcfg") << "[RUN_inside] = x;\n";
    ASSERT_EQ(::mkfifo((root / "conf" / "fifo.xcfg").c_str(), 0600), 0);
    // The symlink points at /dev/zero, which never ends; the folder and the FIFO are not regular
    // files either.
    fs::create_symlink("/dev/zero", root / "conf" / "zero.xcfg");
    fs::create_directory(root / "conf" / "folder.xcfg");
    {
        std::ofstream(root / "conf" / "huge.xcfg") << "[RUN_huge] = x;\n";
    }
    // The file is made one byte larger than kMaxConfigFileBytes, so only the size check can refuse
    // it.
    fs::resize_file(root / "conf" / "huge.xcfg", kMaxConfigFileBytes + 1);
    std::ofstream(root / "conf" / "xConfig.xcfg")
        << "@include( ../outside.xcfg );\n@include( ../../../../../../dev/zero );\n@include( fifo.xcfg );\n"
           "@include( zero.xcfg );\n@include( folder.xcfg );\n@include( huge.xcfg );\n@include( inside.xcfg );\n";
    ASSERT_TRUE(loader.Load());
    // The main file was rewritten without the configured entry, so the only one left is "inside".
    // Every other include was refused and none of them stalled the load.
    EXPECT_EQ(settings.vocabulary.runTargets.Size(), 1u);
    EXPECT_TRUE(settings.vocabulary.runTargets.Lookup(L"inside"));
    // A main file that is a FIFO is as good as none.
    fs::remove(root / "conf" / "xConfig.xcfg");
    ASSERT_EQ(::mkfifo((root / "conf" / "xConfig.xcfg").c_str(), 0600), 0);
    // Load reports failure on the FIFO main file, and the vocabulary from the previous load stays
    // in place.
    EXPECT_FALSE(loader.Load());
    EXPECT_TRUE(settings.vocabulary.runTargets.Lookup(L"inside"));
}

} // namespace
} // namespace malvory
