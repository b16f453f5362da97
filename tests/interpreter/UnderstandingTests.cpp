/*
 * Tests the tolerant reading of commands. UnderstandCommand takes a folded line and, when the
 * understanding option is on, maps it to one configured phrase or to nothing, through tiers of
 * normalising, keyboard-layout conversion, word forms and typo guesses. ExecuteCommand runs a
 * Resolved phrase and puts what was understood before its reply, while a Guess only places the
 * phrase in the prompt for Enter. The fixture loads one configuration of verbs and aliases and can
 * reload it to switch the option. The verb-ending, layout and edit-distance helpers are tested
 * without a fixture.
 */
#include "common/Text.h"
#include "config/ConfigPaths.h"
#include "config/Configuration.h"
#include "config/Settings.h"
#include "interpreter/Completion.h"
#include "interpreter/Dispatch.h"
#include "interpreter/Session.h"
#include "interpreter/Understanding.h"
#include "interpreter/UnderstandingTables.h"
#include "support/MemoryFiles.h"
#include "support/RecordingHost.h"

#include <gtest/gtest.h>

namespace malvory {
namespace {

using Call = test::RecordingHost::Call;

class UnderstandingTest : public ::testing::Test {
protected:
    Configuration settings;
    ConfigPaths paths;
    Session session;
    test::RecordingHost host;
    test::MemoryFiles files;
    ConfigLoader loader{settings, paths, files};

    void SetUp() override { Load("1"); }
    // Load rewrites the main file with the given option value and reloads it, so a test can switch
    // understanding by calling it again. The aliases include multi-word phrases, '|'-joined keys,
    // the near pair «файл» and «файлы», and a stop alias with no run twin.
    void Load(const char* option)
    {
        LocateConfigFiles(paths, L"/m/malvory");
        files.files[L"/m/conf/xConfig.xcfg"] = std::string("[OPT_APP_UNDERSTAND] = ") + option +
                                               ";\n"
                                               "[run_aliases] = run|open|открыть|запустить;\n"
                                               "[stop_aliases] = stop|остановить|закрыть;\n"
                                               "[search_aliases] = search|поиск|найти;\n"
                                               "[RUN_браузер|browser] = /b/browser;\n"
                                               "[RUN_блокнот] = /b/notepad;\n"
                                               "[RUN_почта] = /b/mail;\n"
                                               "[RUN_почта гугл] = https://mail.example/;\n"
                                               "[RUN_музыка] = /b/music;\n"
                                               "[RUN_калькулятор] = /b/calc;\n"
                                               "[RUN_папка загрузки] = /home/u/Downloads;\n"
                                               "[RUN_папка документы] = /home/u/Documents;\n"
                                               "[RUN_ёлка] = /b/tree;\n"
                                               "[RUN_файл] = /b/file-a;\n"
                                               "[RUN_файлы] = /b/file-b;\n"
                                               "[RUN_кот1|кот2] = /b/cat;\n"
                                               "[STOP_браузер] = /b/kill-browser;\n"
                                               "[STOP_музыка] = /b/kill-music;\n"
                                               "[STOP_мой редактор] = /b/kill-editor;\n"
                                               "[SEARCH_main_search] = https://find.example/?q=%search_word%;\n";
        ASSERT_TRUE(loader.Load());
    }
    // Understand calls UnderstandCommand directly on the folded line, with no reply or launch,
    // while Execute goes through the full dispatch.
    Understood Understand(const std::wstring& line) { return UnderstandCommand(settings, session, FoldCase(line)); }
    CommandBranch Execute(const std::wstring& line) { return ExecuteCommand(settings, session, loader, host, line); }
};

// A wrong start is worse than none: every line here must be left to the usual replies.
TEST_F(UnderstandingTest, LinesThatMeanNoOneCommandResolveToNothing)
{
    const wchar_t* const lines[] = {
        L"открыть погоду",           // an alias that is not configured
        L"открыть калитку",          // not near enough to «калькулятор»
        L"открой",                   // a verb alone
        L"откройте",                 // a verb form alone
        L"jnrhsnm",                  // a verb alone, in the other layout
        L"найдите",                  // a search verb alone
        L"открыть браузер почту",    // two aliases in one line
        L"открой браузер и блокнот", // two aliases joined
        L"ghbdtn",                   // Latin that converts to «привет»
        L"ghbdtn vbh",               // «привет мир»
        L"jnrhsnm gjujle",           // «открыть погоду»
        L"ок",                       // a short unknown word
        L"открыть ок",               // a short unknown word after a verb
        L"остановить браузре",       // a stop-command typo
        L"закрой бразуер",           // a stop-command typo in another verb form
        L"ыещз икщцыук",             // «stop browser» without a stop phrase «browser»
        L"остановить блокнот",       // a run phrase after a stop verb
        L"открой мой редактор",      // a stop phrase after a run verb
        L"открой файлом",            // «файл» and «файлы» share the stem: two candidates
        L"покажи браузер",           // a verb that is no form of a configured one
        L"пожалуйста",               // politeness alone
        L"скажи пожалуйста",         // politeness alone
        L"открыть папку",            // part of two phrases
        L"открыть загрузки",         // the other part of a phrase
        L"открыть браузер браузер",  // a phrase twice
        L"открыть кт",               // two letters are not a typo of three
        L"мой браузер",              // a phrase without a verb
    };
    // Each line must resolve to Nothing and then fall through to the plain Unknown or Learn reply,
    // with no open call and nothing placed in the prompt.
    for (const wchar_t* line : lines) {
        SCOPED_TRACE(EncodeUtf8(line));
        const Understood understood = Understand(line);
        EXPECT_EQ(understood.kind, Understood::Kind::Nothing) << EncodeUtf8(understood.phrase);
        host.calls.clear();
        host.promptOffers.clear();
        const CommandBranch branch = Execute(line);
        EXPECT_TRUE(branch == CommandBranch::Unknown || branch == CommandBranch::Learn);
        EXPECT_TRUE(host.calls.empty());
        EXPECT_TRUE(host.promptOffers.empty());
    }
}

struct ResolvedCase {
    const wchar_t* line;
    const wchar_t* phrase;
    int tier;
};

// tier is the stage that resolved the line: 1 for normalising, 2 for a layout conversion, 3 for
// word forms. The rows show that the highest stage needed counts, as with «почту» after politeness
// words, and layout plus forms, both at tier 3. Search words are not reshaped.
const ResolvedCase kResolvedCases[] = {
    // Normalising: case, punctuation at word edges, «-ка», politeness words, ё.
    {L"Открыть браузер.", L"открыть браузер", 1},
    {L"«Открыть, пожалуйста, браузер!»", L"открыть браузер", 1},
    {L"открыть-ка  блокнот", L"открыть блокнот", 1},
    {L"Будь добр, открыть почту гугл", L"открыть почта гугл", 3},
    {L"можешь открыть музыка?", L"открыть музыка", 1},
    {L"открыть елка", L"открыть ёлка", 1},
    {L"Скажи, пожалуйста, который час?", L"который час", 1},
    {L"Найти котиков, пожалуйста.", L"найти котиков", 1},
    {L"Закрыть браузер!", L"закрыть браузер", 1},
    // Keyboard layout, both directions, caps lock.
    {L"jnrhsnm ,hfepth", L"открыть браузер", 2},
    {L"JNRHSNM ,KJRYJN", L"открыть блокнот", 2},
    {L"щзут икщцыук", L"open browser", 2},
    {L"jnrhsnm ,hfepth? gj;fkeqcnf", L"открыть браузер", 2},
    {L"rjnjhsq xfc", L"который час", 2},
    {L"Crf;b? gj;fkeqcnf? rjnjhsq xfc&", L"который час", 2},
    {L"pfrhsnm ,hfepth", L"закрыть браузер", 2},
    // Word forms: verbs through the ending table, nouns through the stemmer; search words unchanged.
    {L"открой браузер", L"открыть браузер", 3},
    {L"Откройте почту", L"открыть почта", 3},
    {L"запусти музыку", L"запустить музыка", 3},
    {L"запустите калькулятор", L"запустить калькулятор", 3},
    {L"открыть папку загрузки", L"открыть папка загрузки", 3},
    {L"Откройте, пожалуйста, папку загрузки.", L"открыть папка загрузки", 3},
    {L"найди котиков", L"найти котиков", 3},
    {L"найдите Котиков", L"найти котиков", 3},
    {L"закрой музыку", L"закрыть музыка", 3},
    {L"останови браузер", L"остановить браузер", 3},
    {L"jnrhsnm gfgre pfuheprb", L"открыть папка загрузки", 3},
    {L"jnrhjqnt gjxne", L"открыть почта", 3},
};

TEST_F(UnderstandingTest, EachTierResolvesItsPhrases)
{
    for (const auto& row : kResolvedCases) {
        SCOPED_TRACE(EncodeUtf8(row.line));
        const Understood understood = Understand(row.line);
        EXPECT_EQ(understood.kind, Understood::Kind::Resolved);
        EXPECT_EQ(understood.phrase, row.phrase);
        EXPECT_EQ(understood.tier, row.tier);
    }
}

// Each row is one letter off, by a swap, a missing letter or an extra letter, in the verb or an
// alias, sometimes after a layout or word-form step. All are reported as Guess at tier 4.
const ResolvedCase kGuessCases[] = {
    {L"открыть браузре", L"открыть браузер", 4},  {L"открыть калькулятр", L"открыть калькулятор", 4},
    {L"отркыть блокнот", L"открыть блокнот", 4},  {L"открой музыкку", L"открыть музыка", 4},
    {L"jnrhsnm ,hfepthh", L"открыть браузер", 4}, {L"открыть папку зогрузки", L"открыть папка загрузки", 4},
};

TEST_F(UnderstandingTest, TyposAreOnlyGuessed)
{
    for (const auto& row : kGuessCases) {
        SCOPED_TRACE(EncodeUtf8(row.line));
        const Understood understood = Understand(row.line);
        EXPECT_EQ(understood.kind, Understood::Kind::Guess);
        EXPECT_EQ(understood.phrase, row.phrase);
        EXPECT_EQ(understood.tier, row.tier);
    }
}

TEST_F(UnderstandingTest, AResolvedLineRunsAndSaysWhatWasUnderstood)
{
    // A resolved line runs like an exact one, but the reply starts with «Понял: », the phrase and
    // a newline. lastCommand stores the understood phrase rather than the typed text.
    EXPECT_EQ(Execute(L"jnrhsnm ,hfepth"), CommandBranch::Launch);
    EXPECT_EQ(host.calls, (std::vector<Call>{{L"/b/browser", L""}}));
    ASSERT_EQ(host.responses.size(), 1u);
    EXPECT_TRUE(host.responses[0].starts_with(L"Понял: открыть браузер\n")) << EncodeUtf8(host.responses[0]);
    EXPECT_EQ(session.lastCommand, L"открыть браузер");

    host.responses.clear();
    EXPECT_EQ(Execute(L"найди котиков"), CommandBranch::Search);
    EXPECT_EQ(host.calls.back(), (Call{L"https://find.example/?q=котиков", L""}));
    EXPECT_EQ(host.responses.front(), L"Понял: найти котиков\nОткрываю поиск по запросу \"котиков\" ...");
}

TEST_F(UnderstandingTest, ARecognisedPhraseGoesThroughTheSameTiers)
{
    // A spoken phrase goes through the same tiers as a typed line, including word forms and
    // punctuation.
    EXPECT_EQ(ExecuteRecognisedPhrase(settings, session, loader, host, L"Откройте, пожалуйста, почту."),
              CommandBranch::Launch);
    EXPECT_EQ(host.calls, (std::vector<Call>{{L"/b/mail", L""}}));
    EXPECT_TRUE(host.responses.back().starts_with(L"Понял: открыть почта\n"));
}

TEST_F(UnderstandingTest, AGuessStartsNothingAndIsOfferedInThePrompt)
{
    // A guess returns Offer: it opens nothing and offers no learning, sends one question, and
    // places the phrase in the prompt through promptOffers.
    EXPECT_EQ(Execute(L"открыть браузре"), CommandBranch::Offer);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(host.offers.empty());
    EXPECT_EQ(host.responses,
              (std::vector<std::wstring>{L"Возможно, вы имели в виду «открыть браузер»? Enter — выполнить"}));
    EXPECT_EQ(host.promptOffers, (std::vector<std::wstring>{L"открыть браузер"}));
    // Enter runs what the prompt now holds.
    EXPECT_EQ(Execute(host.promptOffers.back()), CommandBranch::Launch);
    EXPECT_EQ(host.calls, (std::vector<Call>{{L"/b/browser", L""}}));
}

TEST_F(UnderstandingTest, ExactLinesAreNotTouched)
{
    // A line that already matches exactly runs without the «Понял» prefix.
    EXPECT_EQ(Execute(L"открыть браузер"), CommandBranch::Launch);
    EXPECT_EQ(host.responses.back().find(L"Понял"), std::wstring::npos);
}

TEST_F(UnderstandingTest, WithTheOptionOffEveryLineIsHandledLetterForLetter)
{
    // The values "0", "2" and empty all leave the option off. Resetting understand before Load
    // makes the assertion show that Load did not turn it on. Without understanding, a known verb
    // with an unknown alias is Learn, the rest are Unknown, and the folded text is quoted.
    for (const char* option : {"0", "2", ""}) {
        SCOPED_TRACE(option);
        settings.understand = false;
        Load(option);
        ASSERT_FALSE(settings.understand);
        struct Row {
            const wchar_t* line;
            CommandBranch branch;
            const wchar_t* reply;
        };
        const Row rows[] = {
            {L"jnrhsnm ,hfepth", CommandBranch::Unknown, L"Команды \"jnrhsnm ,hfepth\" не существует"},
            {L"открой браузер", CommandBranch::Unknown, L"Команды \"открой браузер\" не существует"},
            {L"открыть браузре", CommandBranch::Learn, L"Команды \"открыть браузре\" не существует"},
            {L"Открыть браузер.", CommandBranch::Learn, L"Команды \"открыть браузер.\" не существует"},
            {L"найди котиков", CommandBranch::Unknown, L"Команды \"найди котиков\" не существует"},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(EncodeUtf8(row.line));
            host.responses.clear();
            EXPECT_EQ(Execute(row.line), row.branch);
            EXPECT_EQ(host.responses, (std::vector<std::wstring>{row.reply}));
        }
        EXPECT_TRUE(host.calls.empty());
        EXPECT_TRUE(host.promptOffers.empty());
    }
}

TEST_F(UnderstandingTest, TheIndexFollowsAReload)
{
    // The phrase index follows both a reload that adds an alias and an Insert straight into
    // runTargets without a reload.
    EXPECT_EQ(Understand(L"открой кино").kind, Understood::Kind::Nothing);
    files.files[L"/m/conf/xConfig.xcfg"] += "[RUN_кино] = /b/cinema;\n";
    ASSERT_TRUE(loader.Load());
    EXPECT_EQ(Understand(L"открой кино").phrase, L"открыть кино");
    ASSERT_TRUE(settings.vocabulary.runTargets.Insert(L"театр", L"/b/theatre"));
    EXPECT_EQ(Understand(L"открой театр").phrase, L"открыть театр");
}

TEST_F(UnderstandingTest, CompletionFollowsTheOtherLayout)
{
    struct Row {
        const wchar_t* text;
        const wchar_t* list;
        const wchar_t* completion;
    };
    // In the other layout, a verb prefix lists the verb followed by «…» and completes to the verb
    // plus a space. An alias prefix lists the matching aliases in order, and the first one is the
    // completion. With understanding off, the same text gets an empty response.
    const Row rows[] = {
        {L"jnr", L"открыть …\n\r", L"открыть "},
        {L"pfr", L"закрыть …\n\r", L"закрыть "},
        {L"jnrhsnm ,h", L"открыть браузер\n\r", L"открыть браузер"},
        {L"JNRHSNM GF", L"открыть папка документы\n\rоткрыть папка загрузки\n\r", L"открыть папка документы"},
        {L"щз", L"open …\n\r", L"open "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(EncodeUtf8(row.text));
        host.responses.clear();
        SuggestCompletion(settings, session, host, row.text);
        EXPECT_EQ(host.responses, (std::vector<std::wstring>{row.list}));
        EXPECT_EQ(session.completion, row.completion);
    }
    settings.understand = false;
    host.responses.clear();
    SuggestCompletion(settings, session, host, L"jnr");
    EXPECT_EQ(host.responses, (std::vector<std::wstring>{L""}));
}

TEST(UnderstandingWords, VerbFormsAreJoinedByTheirEndings)
{
    struct Row {
        const wchar_t* typed;
        const wchar_t* configured;
        bool same;
    };
    // Endings join the forms in both directions. Different stems, a configured value with a second
    // word, and bare endings do not match.
    const Row rows[] = {
        {L"открой", L"открыть", true},      {L"откройте", L"открыть", true},
        {L"открыть", L"открой", true},      {L"запусти", L"запустить", true},
        {L"запустите", L"запустить", true}, {L"найди", L"найти", true},
        {L"найдите", L"найти", true},       {L"останови", L"остановить", true},
        {L"закрой", L"закрыть", true},      {L"перечитай", L"перечитать", true},
        {L"открой", L"закрыть", false},     {L"найди", L"найти котиков", false},
        {L"покажи", L"показывать", false},  {L"те", L"ть", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(EncodeUtf8(std::wstring(row.typed) + L" / " + row.configured));
        EXPECT_EQ(IsSameVerb(row.typed, row.configured), row.same);
    }
}

TEST(UnderstandingWords, LayoutsPairEveryKeyOnce)
{
    for (const KeyboardLayout& layout : KeyboardLayouts()) {
        SCOPED_TRACE(EncodeUtf8(layout.name));
        // find returns the first index of a key, so it equals i only when that key appears once in
        // the Latin row.
        ASSERT_EQ(layout.latin.size(), layout.local.size());
        for (size_t i = 0; i < layout.latin.size(); ++i)
            EXPECT_EQ(layout.latin.find(layout.latin[i]), i) << "a Latin key twice at " << i;
    }
    // Latin text converts to the local layout, punctuation keys included, and text with no layout
    // letters gives no conversion.
    EXPECT_EQ(LayoutConversions(L"jnrhsnm ,hfepth/"), (std::vector<std::wstring>{L"открыть браузер."}));
    // Both directions are tried: the Latin keys "," and "?" type «б» and «,».
    EXPECT_EQ(LayoutConversions(L"щзут, икщцыук?"), (std::vector<std::wstring>{L"щзутб икщцыук,", L"open, browser?"}));
    EXPECT_TRUE(LayoutConversions(L"123 + 4").empty());
}

TEST(UnderstandingWords, EditDistanceCountsTranspositionsOnce)
{
    struct Row {
        const wchar_t* left;
        const wchar_t* right;
        int limit;
        int distance;
    };
    // A swap of adjacent letters costs 1, as with «браузре» and «ab». A distance above the limit
    // comes back as the limit plus one: «калитку» against «калькулятор» gives 3 with limit 2. With
    // limit 3, «abc» against «ca» gives 3.
    const Row rows[] = {
        {L"браузер", L"браузер", 2, 0},
        {L"браузре", L"браузер", 2, 1},
        {L"бразуер", L"браузер", 2, 1},
        {L"брузр", L"браузер", 2, 2},
        {L"калитку", L"калькулятор", 2, 3},
        {L"", L"абв", 3, 3},
        {L"ab", L"ba", 1, 1},
        {L"abc", L"ca", 3, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(EncodeUtf8(std::wstring(row.left) + L" / " + row.right));
        EXPECT_EQ(EditDistance(row.left, row.right, row.limit), row.distance);
    }
}

} // namespace
} // namespace malvory
