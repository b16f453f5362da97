/*
 * Tests ExecuteCommand and ExecuteRecognisedPhrase, which sort a line into a CommandBranch, reply
 * through the host, record the line in session.lastCommand and open what the alias tables name.
 * SetUp points ConfigPaths at a fixed install path and writes the main file into MemoryFiles where
 * LocateConfigFiles expects it. It then loads that file through ConfigLoader, so each test starts
 * from the same targets and search engine. RecordingHost keeps the responses, open calls, command
 * prompts and learning offers that the assertions read.
 */
#include "common/Text.h"
#include "config/ConfigPaths.h"
#include "config/Configuration.h"
#include "config/Settings.h"
#include "interpreter/Dispatch.h"
#include "interpreter/Session.h"
#include "support/MemoryFiles.h"
#include "support/RecordingHost.h"

#include <gtest/gtest.h>

namespace malvory {
namespace {

using Call = test::RecordingHost::Call;

// Entries are split on '|' and compared whole after folding. An empty word matches only an empty
// entry, and a space stays part of its entry, so "run " is not "run".
TEST(ListContains, ComparesFoldedWholeWords)
{
    struct Row {
        const wchar_t* list;
        const wchar_t* word;
        bool contains;
    };
    const Row rows[] = {
        {L"run|open", L"open", true},   {L"run|open", L"OPEN", true}, {L"run|open", L"ope", false},
        {L"run||open", L"", true},      {L"run|open", L"", false},    {L"run |open", L"run", false},
        {L"Запусти", L"запусти", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(EncodeUtf8(std::wstring(row.list) + L" / " + row.word));
        EXPECT_EQ(ListContains(row.list, row.word), row.contains);
    }
}

class DispatchTest : public ::testing::Test {
protected:
    Configuration settings;
    ConfigPaths paths;
    Session session;
    test::RecordingHost host;
    test::MemoryFiles files;
    ConfigLoader loader{settings, paths, files};

    void SetUp() override
    {
        LocateConfigFiles(paths, L"/m/malvory");
        // The keys include a capital Ё and a space, the stop target carries an argument after
        // ".exe", and the search template holds the %search_word% placeholder.
        files.files[L"/m/conf/xConfig.xcfg"] = "[RUN_блокнот] = /t/app.exe;\n"
                                               "[RUN_Ёлка] = /t/tree;\n"
                                               "[STOP_мой браузер] = /t/kill.exe -b;\n"
                                               "[SEARCH_main_search] = https://find.example/?q=%search_word%;\n";
        ASSERT_TRUE(loader.Load());
    }
    CommandBranch Execute(const std::wstring& line) { return ExecuteCommand(settings, session, loader, host, line); }
};

TEST_F(DispatchTest, ClassifiesLinesInDispatchOrder)
{
    struct Row {
        const wchar_t* line;
        CommandBranch branch;
        const wchar_t* reply; // nullptr: not checked here
        const wchar_t* lastCommand;
    };
    // lastCommand keeps the trimmed, folded line with inner spaces as typed, and a launch records
    // the alias as configured, as the "Ёлка" row shows. A verb with an unknown alias is Learn. A
    // tab separator, no separator, a verb alone and "cmd /k" are Unknown.
    const Row rows[] = {
        {L"  CMD ", CommandBranch::CommandPrompt, L"Запускаю командную строку ...", L"cmd"},
        {L"cmd /k", CommandBranch::Unknown, L"Команды \"cmd /k\" не существует", L"cmd /k"},
        {L"Который час", CommandBranch::Calendar, nullptr, L"который час"},
        {L"  UPDATE ", CommandBranch::Reload, nullptr, L"update"},
        {L"  Открыть Блокнот ", CommandBranch::Launch, L"Открываю блокнот ...", L"открыть блокнот"},
        {L"открыть  блокнот", CommandBranch::Launch, L"Открываю блокнот ...", L"открыть  блокнот"},
        {L"открыть ЁЛКА", CommandBranch::Launch, L"Открываю Ёлка ...", L"открыть Ёлка"},
        {L"остановить мой браузер", CommandBranch::Stop, L"Останавливаю Ваш браузер ...", L"остановить мой браузер"},
        {L"поиск котики", CommandBranch::Search, L"Открываю поиск по запросу \"котики\" ...", L"поиск котики"},
        {L"run nosuchthing", CommandBranch::Learn, L"Команды \"run nosuchthing\" не существует", L"run nosuchthing"},
        {L"открыть ёлка", CommandBranch::Learn, L"Команды \"открыть ёлка\" не существует", L"открыть ёлка"},
        {L"открыть\tблокнот", CommandBranch::Unknown, L"Команды \"открыть\tблокнот\" не существует",
         L"открыть\tблокнот"},
        {L"открытьблокнот", CommandBranch::Unknown, L"Команды \"открытьблокнот\" не существует", L"открытьблокнот"},
        {L"открыть", CommandBranch::Unknown, L"Команды \"открыть\" не существует", L"открыть"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(EncodeUtf8(row.line));
        host.responses.clear();
        EXPECT_EQ(Execute(row.line), row.branch);
        // A reload can answer with more than one response, so the exact count is checked only for
        // the other branches.
        if (row.branch != CommandBranch::Reload) {
            ASSERT_EQ(host.responses.size(), 1u);
        }
        if (row.reply) {
            EXPECT_EQ(host.responses.back(), row.reply);
        }
        EXPECT_EQ(session.lastCommand, row.lastCommand);
    }
}

TEST_F(DispatchTest, LaunchesWhatTheTablesName)
{
    Execute(L"открыть блокнот");
    Execute(L"stop мой браузер");
    Execute(L"search Cats");
    Execute(L"cmd");
    // The stop target is split at ".exe" into file and arguments, the search word is folded before
    // it fills the template, and "cmd" opens a prompt instead of making a call.
    EXPECT_EQ(host.calls, (std::vector<Call>{
                              {L"/t/app.exe", L""}, {L"/t/kill.exe", L"-b"}, {L"https://find.example/?q=cats", L""}}));
    EXPECT_EQ(host.commandPrompts, 1);
}

TEST_F(DispatchTest, BlankLinesChangeNothing)
{
    Execute(L"открыть блокнот");
    host.responses.clear();
    // Whitespace of any kind, including tab, CR and LF, is Ignored: there is no reply and the
    // previous lastCommand stays.
    for (const wchar_t* line : {L"", L"   ", L" \t \r\n"}) {
        EXPECT_EQ(Execute(line), CommandBranch::Ignored);
        EXPECT_TRUE(host.responses.empty());
        EXPECT_EQ(session.lastCommand, L"открыть блокнот");
    }
}

TEST_F(DispatchTest, OnlyAVerbPhraseOffersToLearn)
{
    // Only the verb phrase with an unknown alias offers to learn, and the offer carries the alias
    // part alone.
    Execute(L"run nosuchthing");
    Execute(L"nosuchthing");
    Execute(L"открыть\tчто-то");
    EXPECT_EQ(host.offers, std::vector<std::wstring>{L"nosuchthing"});
}

TEST_F(DispatchTest, ARecognisedPhraseRunsOnlyWhenThePromptCouldHoldIt)
{
    const std::wstring verb = L"открыть ";
    // longest is exactly kMaxPhraseLength characters. At that length the phrase still reaches the
    // Learn branch, and one more character brings the TooLong reply, which leaves lastCommand
    // empty.
    const std::wstring longest = verb + std::wstring(kMaxPhraseLength - verb.size(), L'б');
    struct Row {
        std::wstring phrase;
        CommandBranch branch;
        size_t offers;
    };
    const Row rows[] = {
        {L"открыть блокнот", CommandBranch::Launch, 0},
        {longest, CommandBranch::Learn, 1},
        {longest + L"б", CommandBranch::TooLong, 0},
        {verb + std::wstring(150000, L'б'), CommandBranch::TooLong, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.phrase.size() << " characters");
        host.offers.clear();
        host.responses.clear();
        session.lastCommand.clear();
        EXPECT_EQ(ExecuteRecognisedPhrase(settings, session, loader, host, row.phrase), row.branch);
        EXPECT_EQ(host.offers.size(), row.offers);
        ASSERT_EQ(host.responses.size(), 1u);
        if (row.branch == CommandBranch::TooLong) {
            EXPECT_EQ(host.responses[0], L"Фраза слишком длинная: в команде может быть не больше 4000 знаков");
            EXPECT_EQ(session.lastCommand, L"");
        }
    }
}

TEST_F(DispatchTest, EarlierTestsWinOverLaterOnes)
{
    // These lines make "который" and "find" run verbs, "find" a search verb, "час" and "a" run
    // aliases, and the reload pattern match "открыть блокнот" and "cmd". As a result the calendar
    // wins over a launch, the prompt over a reload, a reload over a launch, and a launch over a
    // search when the alias exists.
    ApplyConfigLines(settings, {L"[run_aliases] = который|find;", L"[search_aliases] = find;", L"[RUN_час] = /t/clock;",
                                L"[RUN_a] = /t/a;", L"[OPT_APP_CONFIG_UPDATECFG_ALIASES] = ^(открыть блокнот|cmd)$;",
                                L"[SEARCH_main_search] = https://s/%search_word%;"});
    EXPECT_EQ(Execute(L"который час"), CommandBranch::Calendar);
    EXPECT_EQ(Execute(L"cmd"), CommandBranch::CommandPrompt);
    EXPECT_EQ(Execute(L"find a"), CommandBranch::Launch);
    EXPECT_EQ(Execute(L"find zzz"), CommandBranch::Search);
    EXPECT_EQ(Execute(L"открыть блокнот"), CommandBranch::Reload);
}

TEST_F(DispatchTest, VerbListsThatAreNoValidPatternMakeNoVerbPhrase)
{
    // The verb list is read as a pattern. With an unbalanced parenthesis no line forms a verb
    // phrase, so even a known alias is Unknown rather than Learn, and a valid list restores the
    // launch.
    ApplyConfigLines(settings, {L"[run_aliases] = run|(bad;", L"[RUN_блокнот] = /t/app.exe;"});
    EXPECT_EQ(Execute(L"run блокнот"), CommandBranch::Unknown);
    ApplyConfigLines(settings, {L"[run_aliases] = run;", L"[RUN_блокнот] = /t/app.exe;"});
    EXPECT_EQ(Execute(L"run блокнот"), CommandBranch::Launch);
}

} // namespace
} // namespace malvory
