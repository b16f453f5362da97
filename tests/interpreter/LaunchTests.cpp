/*
 * Tests LaunchTarget and OpenSearch, which turn a configured target into one host open call and a
 * reply line. LaunchTarget splits the target into file and parameters, opens it, and words the
 * reply from the host's ShellOutcome and the LaunchKind. OpenSearch picks a search template from
 * the first words of the argument, fills its placeholder and opens the result. RecordingHost
 * records every call and returns whatever outcome host.result holds, so each shell result's reply
 * can be checked without starting anything.
 */
#include "common/Text.h"
#include "config/Configuration.h"
#include "config/Settings.h"
#include "interpreter/Launch.h"
#include "support/RecordingHost.h"

#include <gtest/gtest.h>

namespace malvory {
namespace {

using Call = test::RecordingHost::Call;

// One split row: the configured target, and the file and parameters the host must receive.
struct SplitCase {
    const wchar_t* target;
    Call opened;
};

TEST(LaunchTarget, SplitsFileAndParametersAtTheFirstExe)
{
    // The target is cut after the first lowercase ".exe" that has text before it, and a following
    // space or comma separates the parameters and is dropped. "APP.EXE" is not split, and in the
    // taskkill row the later "notepad.exe" stays in the parameters.
    const SplitCase cases[] = {
        {L"C:\\Tools\\app.exe -x -y", {L"C:\\Tools\\app.exe", L"-x -y"}},
        {L"C:\\Tools\\app.exe", {L"C:\\Tools\\app.exe", L""}},
        {L"/t/app.exe,-d", {L"/t/app.exe", L"-d"}},
        {L"notepad", {L"notepad", L""}},
        {L"C:\\TOOLS\\APP.EXE -x", {L"C:\\TOOLS\\APP.EXE -x", L""}},
        {L"taskkill.exe /IM notepad.exe /F", {L"taskkill.exe", L"/IM notepad.exe /F"}},
        {L".exe at start", {L".exe at start", L""}},
        {L"https://example.org/?a=1&b=2", {L"https://example.org/?a=1&b=2", L""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(EncodeUtf8(c.target));
        test::RecordingHost host;
        EXPECT_EQ(LaunchTarget(host, c.target, L"цель", LaunchKind::Launch), L"Открываю цель ...");
        EXPECT_EQ(host.calls, std::vector<Call>{c.opened});
    }
}

TEST(LaunchTarget, RepliesPolitelyOrWithTheShellError)
{
    using S = ShellOutcome;
    struct Row {
        ShellOutcome outcome;
        LaunchKind kind;
        const wchar_t* argument;
        const wchar_t* reply;
    };
    // On success the reply starts with "Открываю" or "Останавливаю", chosen by kind. A leading
    // lowercase "мои", "мой" or "мою" becomes "Ваши", "Ваш" or "Вашу", while "ваши" stays as
    // typed. A failure replies with the shell text whatever the kind.
    const Row rows[] = {
        {S::Started, LaunchKind::Launch, L"мои документы", L"Открываю Ваши документы ..."},
        {S::Started, LaunchKind::Stop, L"мой браузер", L"Останавливаю Ваш браузер ..."},
        {S::Started, LaunchKind::Launch, L"мою почту", L"Открываю Вашу почту ..."},
        {S::Started, LaunchKind::Launch, L"мойка", L"Открываю Вашка ..."},
        {S::Started, LaunchKind::Launch, L"ваши письма", L"Открываю ваши письма ..."},
        {S::FileNotFound, LaunchKind::Launch, L"мои файлы", L"The specified file was not found ..."},
        {S::LibraryNotFound, LaunchKind::Stop, L"мой браузер", L"The specified DLL was not found ..."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.outcome));
        test::RecordingHost host;
        host.result = row.outcome;
        EXPECT_EQ(LaunchTarget(host, L"target", row.argument, row.kind), row.reply);
    }
}

// The shell's own wording of each failure, shown as it stands.
TEST(LaunchTarget, EachFailureRepliesWithItsShellErrorText)
{
    using S = ShellOutcome;
    struct Row {
        ShellOutcome outcome;
        const wchar_t* reply;
    };
    // Each outcome other than Started has its own fixed text followed by " ...", and the argument
    // appears in none of them.
    const Row rows[] = {
        {S::OutOfResources, L"The operating system is out of memory or resources ..."},
        {S::FileNotFound, L"The specified file was not found ..."},
        {S::PathNotFound, L"The specified path was not found ..."},
        {S::AccessDenied, L"The operating system denied access to the specified file ..."},
        {S::OutOfMemory, L"There was not enough memory to complete the operation ..."},
        {S::BadFormat, L"The .exe file is invalid (non-Win32 .exe or error in .exe image) ..."},
        {S::SharingViolation, L"A sharing violation occurred ..."},
        {S::IncompleteAssociation, L"The file name association is incomplete or invalid ..."},
        {S::DdeTimedOut, L"The DDE transaction could not be completed because the request timed out ..."},
        {S::DdeFailed, L"The DDE transaction failed ..."},
        {S::DdeBusy,
         L"The DDE transaction could not be completed because other DDE transactions were being processed ..."},
        {S::NoAssociation, L"There is no application associated with the given file name extension. This error "
                           L"will also be returned if you attempt to print a file that is not printable ..."},
        {S::LibraryNotFound, L"The specified DLL was not found ..."},
        {S::Unknown, L"Unknown Error #1 ..."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.outcome));
        test::RecordingHost host;
        host.result = row.outcome;
        EXPECT_EQ(LaunchTarget(host, L"target", L"мои файлы", LaunchKind::Launch), row.reply);
    }
}

// Engines adds SEARCH_ lines to settings through ApplyConfigLines; the tests pass
// settings.vocabulary.searchTargets to OpenSearch.
class SearchTest : public ::testing::Test {
protected:
    Configuration settings;
    test::RecordingHost host;
    void Engines(std::vector<std::wstring> lines) { ApplyConfigLines(settings, lines); }
};

TEST_F(SearchTest, ChoosesTheFirstMatchingEngineInKeyOrder)
{
    // main_search receives any argument that no other key claims. Keys are tried in order, so
    // "wiki" takes "wiki images cats" before "wiki images" can, leaving "images cats" as the
    // query. The maps template shows that the placeholder is filled at every occurrence.
    Engines({L"[SEARCH_main_search] = https://find.example/?q=%search_word%;",
             L"[SEARCH_wiki] = https://w.example/%search_word%;",
             L"[SEARCH_wiki images] = https://wi.example/%search_word%;",
             L"[SEARCH_pics more] = https://p.example/%search_word%;",
             L"[SEARCH_карты] = https://maps.example/%search_word%/%search_word%;"});
    struct Row {
        const wchar_t* argument;
        const wchar_t* opened;
        const wchar_t* reply;
    };
    // Encoding covers +, #, %, &, ?, the double quote and control characters, while spaces,
    // Cyrillic letters and / = ; stay as typed. "картыкафе" has no space after the key, so it
    // falls back to main_search.
    const Row rows[] = {
        {L"котики и собаки", L"https://find.example/?q=котики и собаки",
         L"Открываю поиск по запросу \"котики и собаки\" ..."},
        {L"wiki images cats", L"https://w.example/images cats", L"Открываю поиск по запросу \"images cats\" ..."},
        {L"pics more dogs", L"https://p.example/dogs", L"Открываю поиск по запросу \"dogs\" ..."},
        {L"pics more", L"https://find.example/?q=pics more", L"Открываю поиск по запросу \"pics more\" ..."},
        {L"wiki", L"https://w.example/", L"Открываю поиск ..."},
        {L"карты кафе", L"https://maps.example/кафе/кафе", L"Открываю поиск по запросу \"кафе\" ..."},
        {L"картыкафе", L"https://find.example/?q=картыкафе", L"Открываю поиск по запросу \"картыкафе\" ..."},
        // Characters that would change the address are encoded; the reply shows what was typed.
        {L"c++ и c#", L"https://find.example/?q=c%2B%2B и c%23", L"Открываю поиск по запросу \"c++ и c#\" ..."},
        {L"50% & more?", L"https://find.example/?q=50%25 %26 more%3F",
         L"Открываю поиск по запросу \"50% & more?\" ..."},
        {L"wiki a/b=c;d", L"https://w.example/a/b=c;d", L"Открываю поиск по запросу \"a/b=c;d\" ..."},
        // A quote would end the address inside a handler's command line and start arguments of its own.
        {L"a\" --evil \"b", L"https://find.example/?q=a%22 --evil %22b",
         L"Открываю поиск по запросу \"a\" --evil \"b\" ..."},
        {L"a\tb\nc\x7f", L"https://find.example/?q=a%09b%0Ac%7F", L"Открываю поиск по запросу \"a\tb\nc\x7f\" ..."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(EncodeUtf8(row.argument));
        host.calls.clear();
        EXPECT_EQ(OpenSearch(host, settings.vocabulary.searchTargets, row.argument), row.reply);
        EXPECT_EQ(host.calls, (std::vector<Call>{{row.opened, L""}}));
    }
}

// A program template is no address: its words go in as typed, and the shell keeps them in one argument.
TEST_F(SearchTest, ProgramTemplateGetsTheWordsAsTyped)
{
    // As a program template, the words replace the placeholder unencoded. The whole line,
    // arguments included, goes to the host as the file with empty parameters.
    Engines({L"[SEARCH_docs] = firefox file:///usr/share/doc/%search_word%;"});
    EXPECT_EQ(OpenSearch(host, settings.vocabulary.searchTargets, L"docs c++ --profile /tmp/x"),
              L"Открываю поиск по запросу \"c++ --profile /tmp/x\" ...");
    EXPECT_EQ(host.calls, (std::vector<Call>{{L"firefox file:///usr/share/doc/c++ --profile /tmp/x", L""}}));
}

TEST_F(SearchTest, WithoutATemplateNothingOpens)
{
    // Without main_search, an argument that no key claims gets the error reply and makes no call,
    // even when other engines exist.
    EXPECT_EQ(OpenSearch(host, settings.vocabulary.searchTargets, L"котики"), L"Ошибка при запуске поиска");
    Engines({L"[SEARCH_карты] = https://maps.example/%search_word%;", L"[SEARCH_пусто] = ;"});
    EXPECT_EQ(OpenSearch(host, settings.vocabulary.searchTargets, L"котики"), L"Ошибка при запуске поиска");
    EXPECT_TRUE(host.calls.empty());
    // A failed open still gets the search reply: its result is not examined.
    host.result = ShellOutcome::FileNotFound;
    // With only the key typed, the query is empty and the reply leaves out the quoted words.
    EXPECT_EQ(OpenSearch(host, settings.vocabulary.searchTargets, L"карты"), L"Открываю поиск ...");
}

} // namespace
} // namespace malvory
