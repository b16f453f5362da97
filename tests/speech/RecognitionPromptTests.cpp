/*
 * Checks RecognitionPrompt, which joins a vocabulary's verbs and then its target phrases with ",
 * ". Each distinct word appears once, and only whole phrases that fit a character cap are taken.
 * Clear empties the search and stop verbs and sets the run verbs, because a default Vocabulary
 * already carries built-in verbs, as the last test's expected start shows.
 */
#include "common/Text.h"
#include "config/Vocabulary.h"
#include "speech/RecognitionPrompt.h"

#include <gtest/gtest.h>

#include <string>

namespace malvory {
namespace {

// No verbs and no phrases, then the given run verbs.
void Clear(Vocabulary& vocabulary, const std::wstring& runVerbs = {})
{
    vocabulary.runVerbs = runVerbs;
    vocabulary.searchVerbs.clear();
    vocabulary.stopVerbs.clear();
}

TEST(RecognitionPrompt, JoinsTheVerbsThenThePhrasesOnce)
{
    Vocabulary vocabulary;
    vocabulary.runVerbs = L"открыть|запустить";
    vocabulary.searchVerbs = L"поиск|найти";
    vocabulary.stopVerbs = L"остановить|открыть";
    vocabulary.runTargets.Insert(L"браузер", L"firefox");
    vocabulary.runTargets.Insert(L"папка загрузки", L"~/Downloads");
    vocabulary.searchTargets.Insert(L"в интернете", L"https://example.org/?q=%s");
    vocabulary.stopTargets.Insert(L"браузер", L"firefox");
    // открыть is both a run and a stop verb, and браузер both a run and a stop target; each
    // appears once, at its first place. Only target keys enter the prompt, never their commands or
    // URLs.
    EXPECT_EQ(RecognitionPrompt(vocabulary),
              L"открыть, запустить, поиск, найти, остановить, браузер, папка загрузки, в интернете");
    Vocabulary empty;
    Clear(empty);
    EXPECT_EQ(RecognitionPrompt(empty), L"");
}

TEST(RecognitionPrompt, TakesOnlyWholePhrasesWithinTheCap)
{
    const std::wstring emoji = L"\U0001F600";
    struct Row {
        const char* name;
        std::wstring verbs;
        std::size_t cap;
        std::wstring prompt;
    };
    // Cap 14 fits "один, два, три" exactly (4 + 2 + 2 + 3 + 3 = 14), and at 13 the last word is
    // dropped whole. A phrase too long is skipped, and later shorter ones are still tried.
    const Row rows[] = {
        {"AllFit", L"один|два|три", 14, L"один, два, три"},
        {"LastCutWhole", L"один|два|три", 13, L"один, два"},
        {"LongOneLeftOutShortOneTaken", L"один|длинноеслово|два", 10, L"один, два"},
        {"NothingFits", L"длинноеслово", 5, L""},
        // A character beyond the 16-bit plane counts once and is never cut in half.
        {"SurrogatePairCountsOnce", L"а" + emoji + L"|б", 5, L"а" + emoji + L", б"},
        {"SurrogatePairNeverHalved", L"аб" + emoji, 2, L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Vocabulary vocabulary;
        Clear(vocabulary, row.verbs);
        EXPECT_EQ(RecognitionPrompt(vocabulary, row.cap), row.prompt);
    }
}

TEST(RecognitionPrompt, StaysWithinTheDefaultCapWithManyPhrases)
{
    Vocabulary vocabulary;
    for (int i = 0; i < 10000; ++i)
        vocabulary.runTargets.Insert(L"программа номер " + std::to_wstring(i), L"x");
    const std::wstring prompt = RecognitionPrompt(vocabulary);
    EXPECT_LE(prompt.size(), kMaxPromptCharacters);
    // Every phrase here is at most 20 characters, 22 with its separator, so a gap of 25 or more
    // would still have room for one.
    EXPECT_GT(prompt.size(), kMaxPromptCharacters - 25);
    EXPECT_TRUE(
        prompt.starts_with(L"run, open, открыть, запустить, search, поиск, stop, остановить, программа номер 0, "));
}

} // namespace
} // namespace malvory
