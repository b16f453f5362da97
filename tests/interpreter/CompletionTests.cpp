/*
 * Tests the completion helpers against a small alias configuration. SplitFirstWord separates a
 * line into a folded first word and the rest. BuildSuggestions lists every configured alias that
 * extends the typed prefix. SuggestCompletion sends that list to the host as one response and
 * stores its first entry in session.completion. Before each row the fixture tests clear the
 * recorded responses and seed session.completion, so a row shows whether the completion was
 * replaced, emptied or kept.
 */
#include "common/Text.h"
#include "config/Configuration.h"
#include "config/Settings.h"
#include "interpreter/Completion.h"
#include "interpreter/Session.h"
#include "support/RecordingHost.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

namespace malvory {
namespace {

// Outer spaces are trimmed and the first word is case-folded, while the rest keeps its case and
// inner spaces. A word with nothing after it, or a word followed by a tab instead of a space,
// gives two empty strings.
TEST(SplitFirstWord, NeedsASpaceAfterTheFirstCharacter)
{
    struct Row {
        const wchar_t* text;
        const wchar_t* first;
        const wchar_t* rest;
    };
    const Row rows[] = {
        {L"Открыть Бл", L"открыть", L"Бл"},
        {L"  open  note pad ", L"open", L"note pad"},
        {L"открыть", L"", L""},
        {L"открыть ", L"", L""},
        {L"", L"", L""},
        {L"a b", L"a", L"b"},
        {L"open\tx", L"", L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(EncodeUtf8(row.text));
        auto [first, rest] = SplitFirstWord(row.text);
        EXPECT_EQ(first, row.first);
        EXPECT_EQ(rest, row.rest);
    }
}

class CompletionTest : public ::testing::Test {
protected:
    Configuration settings;
    Session session;
    test::RecordingHost host;
    void SetUp() override
    {
        ApplyConfigLines(settings, {L"[RUN_блокнот] = a;", L"[RUN_браузер] = b;", L"[RUN_калькулятор] = c;",
                                    L"[STOP_браузер] = k;", L"[SEARCH_котики] = s;"});
    }
};

TEST_F(CompletionTest, ListsMatchingAliasesAndRemembersTheFirst)
{
    struct Row {
        const wchar_t* typed;
        const wchar_t* shown;
        const wchar_t* completion;
    };
    // Entries end with "\n\r", follow alias order, and the first entry becomes the completion. The
    // verb is folded and may be followed by several spaces, but the alias prefix is compared as
    // typed, so "Б" finds nothing. A known verb with no matching alias empties the completion.
    const Row rows[] = {
        {L"открыть б", L"открыть блокнот\n\rоткрыть браузер\n\r", L"открыть блокнот"},
        {L"Открыть бл", L"открыть блокнот\n\r", L"открыть блокнот"},
        {L"открыть  бл", L"открыть блокнот\n\r", L"открыть блокнот"},
        {L"остановить бр", L"остановить браузер\n\r", L"остановить браузер"},
        {L"открыть Б", L"", L""},
        {L"открыть блокнот и", L"", L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(EncodeUtf8(row.typed));
        host.responses.clear();
        session.completion = L"stale";
        SuggestCompletion(settings, session, host, row.typed);
        EXPECT_EQ(host.responses, std::vector<std::wstring>{row.shown});
        EXPECT_EQ(session.completion, row.completion);
    }
}

TEST_F(CompletionTest, OtherTextEmptiesTheLineAndKeepsTheCompletion)
{
    // A verb alone, a search verb, an unknown first word and an empty line each give one empty
    // response and leave the completion as it was, unlike a known verb with no match.
    const wchar_t* typed[] = {L"открыть", L"открыть ", L"поиск ко", L"привет мир", L""};
    for (const wchar_t* text : typed) {
        SCOPED_TRACE(EncodeUtf8(text));
        host.responses.clear();
        session.completion = L"открыть блокнот";
        SuggestCompletion(settings, session, host, text);
        EXPECT_EQ(host.responses, std::vector<std::wstring>{L""});
        EXPECT_EQ(session.completion, L"открыть блокнот");
    }
}

TEST_F(CompletionTest, WalksOnlyThePrefixRangeInUtf16Order)
{
    // U+1F600 is a surrogate pair whose first unit, 0xD83D, sorts between 0x0430 and 0xFF01, so
    // the emoji alias lands in the middle. "run b" lies outside the prefix range and is skipped.
    ApplyConfigLines(settings,
                     {L"[RUN_a\uFF01] = x;", L"[RUN_a\U0001F600] = y;", L"[RUN_a\u0430] = z;", L"[RUN_b] = w;"});
    EXPECT_EQ(BuildSuggestions(session, L"run a", settings.vocabulary.runTargets),
              L"run a\u0430\n\rrun a\U0001F600\n\rrun a\uFF01\n\r");
}

TEST_F(CompletionTest, ALongListIsShownCutAsIfWhole)
{
    // Each suggestion "run kNNNN\n\r" is 11 characters: 45 fit the response line, 46 do not.
    for (int count : {1, 45, 46, 47, 2000}) {
        SCOPED_TRACE(count);
        std::vector<std::wstring> lines;
        for (int i = 0; i < count; ++i) {
            wchar_t key[8];
            // The 8-wide buffer holds "k", four digits and the terminator, so the keys run from
            // k0000 to k1999.
            std::swprintf(key, 8, L"k%04d", i);
            lines.push_back(L"[RUN_" + std::wstring(key) + L"] = x;");
        }
        ApplyConfigLines(settings, lines);
        const std::wstring whole = BuildSuggestions(session, L"run k", settings.vocabulary.runTargets);
        ASSERT_EQ(whole.size(), static_cast<size_t>(count) * 11);
        host.responses.clear();
        session.completion.clear();
        SuggestCompletion(settings, session, host, L"run k");
        // The display cut is applied to the whole list, so the shown text is ShortenForDisplay of
        // the full list, and the completion still names the first alias.
        EXPECT_EQ(host.responses, std::vector<std::wstring>{ShortenForDisplay(whole)});
        EXPECT_EQ(session.completion, L"run k0000");
    }
}

} // namespace
} // namespace malvory
