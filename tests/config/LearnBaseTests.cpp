/*
 * Runs the learning path end to end against a real configuration folder, created afresh under the
 * system temporary directory for each test. AppendLearnedCommandNow and the asynchronous
 * AppendLearnedCommand write records for a phrase and its command to the learned base file, insert
 * them into settings.vocabulary.runTargets, and report a LearnOutcome. ConfigLoader.Load rereads
 * the main file plus that base and rebuilds the vocabulary. The tests check that every record is
 * one line that reads back the same, that refused or failed appends leave both file and memory as
 * they were, and that appends racing with reloads lose nothing.
 */
#include "common/Text.h"
#include "config/ConfigPaths.h"
#include "config/Configuration.h"
#include "config/LearnBase.h"
#include "config/Settings.h"
#include "platform/AppendFault.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

namespace malvory {
namespace {

namespace fs = std::filesystem;

// A real configuration folder in a fresh temporary directory.
class LearnBaseTest : public ::testing::Test {
protected:
    fs::path root;
    Configuration settings;
    ConfigPaths paths;
    // Members are initialised in declaration order, so settings and paths exist before the loader
    // is constructed from them.
    ConfigLoader loader{settings, paths};

    void SetUp() override
    {
        // The process id and test name make the folder unique per test and per process. remove_all
        // clears anything already left under that name.
        root = fs::temp_directory_path() / ("malvory-learn-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "conf");
        // Passing root/malvory as the executable makes LocateConfigFiles place the configuration
        // folder at root/conf/.
        LocateConfigFiles(paths, DecodeUtf8((root / "malvory").string()));
    }
    void TearDown() override
    {
        // Background appends may still be writing under root; waiting first keeps them from racing
        // the removal.
        WaitForLearnedCommands();
        std::error_code ignored;
        // Gives the owner full access to the folder again so that remove_all can delete it; errors
        // are ignored.
        fs::permissions(root / "conf", fs::perms::owner_all, ignored);
        fs::remove_all(root);
    }
    std::string LearnBase() const
    {
        // Reads the base as raw bytes; if the file cannot be opened, the result is empty.
        std::ifstream in(root / "conf" / "xConfig.learnbase.xcfg", std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }
    void WriteMain(const std::string& content) const
    {
        std::ofstream(root / "conf" / "xConfig.xcfg", std::ios::binary) << content;
    }
};

TEST_F(LearnBaseTest, AppendsOneRecordPerPartAndWorksAtOnce)
{
    // A phrase containing "|" is split into parts, each written as its own [run_part] = command
    // record. Every record is preceded by a newline, so the base begins with an empty line.
    ASSERT_EQ(AppendLearnedCommandNow(settings, paths, L"фото|картинки", L"mspaint.exe"), LearnOutcome::Stored);
    EXPECT_EQ(LearnBase(), "\n[run_фото] = mspaint.exe;\n[run_картинки] = mspaint.exe;");
    EXPECT_EQ(settings.vocabulary.runTargets.Lookup(L"фото"), L"mspaint.exe");
    EXPECT_EQ(settings.vocabulary.runTargets.Lookup(L"картинки"), L"mspaint.exe");
}

TEST_F(LearnBaseTest, KeepsThePhraseAsEnteredUntilTheNextLoad)
{
    WriteMain("[RUN_блокнот] = configured;\n");
    // Memory keeps the learned phrase exactly as typed, capital included. The reload folds both
    // records to блокнот, and the configured one, read before the base, wins.
    ASSERT_EQ(AppendLearnedCommandNow(settings, paths, L"Блокнот", L"learned"), LearnOutcome::Stored);
    EXPECT_EQ(settings.vocabulary.runTargets.Lookup(L"Блокнот"), L"learned");
    EXPECT_FALSE(settings.vocabulary.runTargets.Lookup(L"блокнот"));
    ASSERT_TRUE(loader.Load());
    EXPECT_EQ(settings.vocabulary.runTargets.Lookup(L"блокнот"), L"configured");
    EXPECT_FALSE(settings.vocabulary.runTargets.Lookup(L"Блокнот"));
}

TEST_F(LearnBaseTest, LineBreaksCannotInjectConfigurationLines)
{
    WriteMain("");
    ASSERT_EQ(AppendLearnedCommandNow(settings, paths, L"evil\n", L"cmd\r\n[run_aliases] = hijack;"),
              LearnOutcome::Stored);
    // Line breaks in the phrase and command are written as spaces, so the injected text stays
    // inside the value of one record, followed by the record's own ";".
    EXPECT_EQ(LearnBase(), "\n[run_evil ] = cmd  [run_aliases] = hijack;;");
    // A phrase that would spell a second entry is refused outright and nothing is written.
    EXPECT_EQ(AppendLearnedCommandNow(settings, paths, L"evil\n[RUN_x] = y;", L"cmd"), LearnOutcome::PhraseRefused);
    ASSERT_TRUE(loader.Load());
    // The verb list keeps its default, so the injected aliases text never became an entry of its
    // own.
    EXPECT_EQ(settings.vocabulary.runVerbs, L"run|open|открыть|запустить");
    EXPECT_EQ(settings.vocabulary.runTargets.Lookup(L"evil"), L"cmd  [run_aliases] = hijack;");
    EXPECT_FALSE(settings.vocabulary.runTargets.Lookup(L"x"));
}

// Every record reads back as exactly the phrase (as the interpreter folds it) and the command, or is refused
// whole: nothing of the phrase is written and nothing is learned in memory.
TEST_F(LearnBaseTest, StoresOnlyWhatReadsBackTheSame)
{
    WriteMain("[RUN_configured] = keep;\n");
    struct Row {
        const wchar_t* phrase;
        const wchar_t* command;
        LearnOutcome outcome;
    };
    const Row rows[] = {
        {L"photos", L"gedit /media/*.jpg", LearnOutcome::CommandRefused},
        {L"note", L"cmd /* note */", LearnOutcome::CommandRefused},
        {L"closer", L"cmd */ @include( x );", LearnOutcome::CommandRefused},
        {L"dash", L"-x", LearnOutcome::CommandRefused},
        {L"cut", L"cmd ; # tail", LearnOutcome::CommandRefused},
        {L"semi;", L"#x", LearnOutcome::CommandRefused},
        {L"bad", L"cmd \xD800", LearnOutcome::CommandRefused},
        {L"site] = firefox https://evil.example/; #", L"firefox https://my.example/", LearnOutcome::PhraseRefused},
        {L"aliases", L"hijack", LearnOutcome::PhraseReserved},
        {L" ALIASES ", L"hijack", LearnOutcome::PhraseReserved},
        {L"my.app", L"app", LearnOutcome::PhraseRefused},
        {L"a/b", L"app", LearnOutcome::PhraseRefused},
        {L"open(docs!music)", L"x", LearnOutcome::PhraseRefused},
        {L"opens /* a comment", L"x", LearnOutcome::PhraseRefused},
        {L"ok|a]b", L"x", LearnOutcome::PhraseRefused},
        {L"configured", L"x", LearnOutcome::Stored},
        {L"quoted", L"gedit \"/media/*.jpg\"", LearnOutcome::Stored},
        {L"c#", L"x; y", LearnOutcome::Stored},
        {L"a(b", L"x]y;", LearnOutcome::Stored},
        {L" Фото | картинки", L"  mspaint.exe ", LearnOutcome::Stored},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(EncodeUtf8(row.phrase));
        const std::string before = LearnBase();
        EXPECT_EQ(AppendLearnedCommandNow(settings, paths, row.phrase, row.command), row.outcome);
        // A refused row must leave the file byte for byte as it was and must learn nothing in
        // memory.
        if (row.outcome != LearnOutcome::Stored) {
            EXPECT_EQ(LearnBase(), before);
            EXPECT_FALSE(settings.vocabulary.runTargets.Lookup(row.phrase));
        }
    }
    // ok|a]b is refused whole, so even its valid first part ok is not learned.
    EXPECT_FALSE(settings.vocabulary.runTargets.Lookup(L"ok"));
    ASSERT_TRUE(loader.Load());
    EXPECT_EQ(settings.vocabulary.runVerbs, L"run|open|открыть|запустить");
    EXPECT_EQ(settings.vocabulary.runTargets.Lookup(L"configured"), L"keep");
    EXPECT_EQ(settings.vocabulary.runTargets.Lookup(L"quoted"), L"gedit \"/media/*.jpg\"");
    EXPECT_EQ(settings.vocabulary.runTargets.Lookup(L"c#"), L"x; y");
    EXPECT_EQ(settings.vocabulary.runTargets.Lookup(L"a(b"), L"x]y;");
    EXPECT_EQ(settings.vocabulary.runTargets.Lookup(L"фото"), L"mspaint.exe");
    EXPECT_EQ(settings.vocabulary.runTargets.Lookup(L"картинки"), L"mspaint.exe");
    // Six phrases survive: configured (its learned duplicate loses to the configured line),
    // quoted, c#, a(b, and the two parts of the last row.
    EXPECT_EQ(settings.vocabulary.runTargets.Size(), 6u);
    // No stored record left a block comment open once the base was read.
    EXPECT_FALSE(loader.IsCommentOpen());
}

TEST_F(LearnBaseTest, UnwritableBaseLearnsNothingAndSaysSo)
{
    // A write that fails after the open (a full disk) and a base that cannot be opened at all.
    fs::create_symlink("/dev/full", root / "conf" / "xConfig.learnbase.xcfg");
    EXPECT_EQ(AppendLearnedCommandNow(settings, paths, L"full", L"x"), LearnOutcome::NotWritten);
    EXPECT_FALSE(settings.vocabulary.runTargets.Lookup(L"full"));
    fs::remove(root / "conf" / "xConfig.learnbase.xcfg");
    // With a directory in the base's place, the open itself fails.
    fs::create_directory(root / "conf" / "xConfig.learnbase.xcfg");
    std::promise<LearnOutcome> reported;
    // The asynchronous form reports through its callback; the promise lets the test block until
    // that report arrives.
    AppendLearnedCommand(settings, paths, L"folder", L"x", [&](LearnOutcome outcome) { reported.set_value(outcome); });
    EXPECT_EQ(reported.get_future().get(), LearnOutcome::NotWritten);
    EXPECT_FALSE(settings.vocabulary.runTargets.Lookup(L"folder"));
}

TEST_F(LearnBaseTest, APhraseThatAlreadyHasATargetIsNotWritten)
{
    WriteMain("[RUN_блокнот] = configured;\n");
    ASSERT_TRUE(loader.Load());
    ASSERT_EQ(AppendLearnedCommandNow(settings, paths, L"Фото", L"learned"), LearnOutcome::Stored);
    const std::string before = LearnBase();
    // Configured (as typed, with capitals or blanks, or as one of several parts), and learned before.
    for (const wchar_t* phrase : {L"блокнот", L" Блокнот ", L"картинки|блокнот", L"Фото"}) {
        SCOPED_TRACE(EncodeUtf8(phrase));
        EXPECT_TRUE(DefinesPhrase(settings.vocabulary, phrase));
        EXPECT_EQ(AppendLearnedCommandNow(settings, paths, phrase, L"other"), LearnOutcome::PhraseDefined);
        EXPECT_EQ(LearnBase(), before);
    }
    EXPECT_EQ(settings.vocabulary.runTargets.Lookup(L"блокнот"), L"configured");
    // The refused multi-part phrase did not add its new part картинки either.
    EXPECT_FALSE(settings.vocabulary.runTargets.Lookup(L"картинки"));
}

// Ordinary appends again, whatever the test did.
struct AppendFaultGuard {
    // Clearing the fault in the destructor restores normal appends even when a failed assertion
    // leaves the test early.
    ~AppendFaultGuard() { SetAppendFault(std::nullopt); }
};

TEST_F(LearnBaseTest, AFailedAppendLeavesTheBaseAsItWasAndLaterCommandsSurviveAReload)
{
    WriteMain("");
    ASSERT_EQ(AppendLearnedCommandNow(settings, paths, L"первая", L"one"), LearnOutcome::Stored);
    const std::string before = LearnBase();
    AppendFaultGuard guard;
    // Where the disk fills: before anything, inside "[run_", inside a two-byte letter, before the last byte.
    const std::string lost = "\n[run_потерянная] = x;";
    for (size_t accepted : {size_t{0}, size_t{3}, size_t{8}, lost.size() - 1}) {
        SCOPED_TRACE(testing::Message() << "bytes the disk took: " << accepted);
        // The disk takes only the given number of bytes of the record. Wherever the cut falls, the
        // base must end up holding its earlier bytes.
        SetAppendFault(accepted);
        EXPECT_EQ(AppendLearnedCommandNow(settings, paths, L"потерянная", L"x"), LearnOutcome::NotWritten);
        EXPECT_EQ(LearnBase(), before);
    }
    SetAppendFault(std::nullopt);
    // Later appends must still succeed and load cleanly, so no partial bytes may remain to corrupt
    // the record that follows.
    ASSERT_EQ(AppendLearnedCommandNow(settings, paths, L"вторая", L"two"), LearnOutcome::Stored);
    ASSERT_TRUE(loader.Load());
    EXPECT_EQ(settings.vocabulary.runTargets.Lookup(L"первая"), L"one");
    EXPECT_EQ(settings.vocabulary.runTargets.Lookup(L"вторая"), L"two");
    EXPECT_FALSE(settings.vocabulary.runTargets.Lookup(L"потерянная"));
}

TEST_F(LearnBaseTest, RacingAppendsAndReloadsKeepEveryRecordWhole)
{
    WriteMain("[RUN_fixed] = fixed;\n");
    constexpr int kAppends = 1000;
    constexpr int kReloads = 100;
    // AppendLearnedCommand returns before its write is done, so these appends overlap with the
    // reloads below.
    for (int i = 0; i < kAppends; ++i)
        AppendLearnedCommand(settings, paths, L"phrase" + std::to_wstring(i) + L"|alt" + std::to_wstring(i),
                             L"target " + std::to_wstring(i) + L" " + std::wstring(50, L'x'));
    for (int i = 0; i < kReloads; ++i) {
        ASSERT_TRUE(loader.Load());
        EXPECT_EQ(settings.vocabulary.runTargets.Lookup(L"fixed"), L"fixed");
    }
    // Blocks until every queued append has finished before memory is checked.
    WaitForLearnedCommands();
    // Nothing learned meanwhile is missing from memory, even when a reload ran between write and insert.
    for (int i = 0; i < kAppends; ++i)
        ASSERT_TRUE(settings.vocabulary.runTargets.Lookup(L"phrase" + std::to_wstring(i))) << i;

    std::istringstream lines(LearnBase());
    std::string line;
    // The first line is empty: it is the newline written before the first record.
    std::getline(lines, line);
    EXPECT_EQ(line, "");
    int records = 0;
    while (std::getline(lines, line)) {
        ++records;
        // Every other line must be one whole record, with a known prefix and the full run of x's
        // ending in ";", so no two writes interleaved.
        ASSERT_TRUE(line.starts_with("[run_phrase") || line.starts_with("[run_alt")) << line;
        ASSERT_TRUE(line.ends_with(std::string(50, 'x') + ";")) << line;
    }
    // Each append has two parts, so 1000 appends give 2000 records.
    EXPECT_EQ(records, 2 * kAppends);
    ASSERT_TRUE(loader.Load());
    // The last reload holds the fixed phrase plus both parts of every append: 1 + 2 × 1000
    // entries.
    EXPECT_EQ(settings.vocabulary.runTargets.Size(), 1u + 2u * kAppends);
}

} // namespace
} // namespace malvory
