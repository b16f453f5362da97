#include "platform/linux/LinuxCommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace malvory {
namespace {

struct SplitCase {
    const wchar_t* input;
    std::vector<std::wstring> expected;
};

// Unquoted, C:\Tools loses its backslash to escaping and becomes C:Tools, while quoted it stays
// whole. A trailing lone backslash is kept, and '' yields one empty word rather than none.
const SplitCase kSplitCases[] = {
    {L"", {}},
    {L" \t  ", {}},
    {L"a b  c", {L"a", L"b", L"c"}},
    {L"  lead trail\t", {L"lead", L"trail"}},
    {L"a\tb\nc", {L"a", L"b", L"c"}},
    // A no-break space is part of a word, as in a shell.
    {L"a\u00A0b c", {L"a\u00A0b", L"c"}},
    {L"'two words' \"two more\"", {L"two words", L"two more"}},
    {L"''", {L""}},
    {L"a '' \"\" b", {L"a", L"", L"", L"b"}},
    {L"a'b'\"c\"d", {L"abcd"}},
    // Nothing is expanded: no variables, no home folder, no patterns.
    {L"$HOME ~ *.txt", {L"$HOME", L"~", L"*.txt"}},
    {L"\"$HOME\" '~/x'", {L"$HOME", L"~/x"}},
    {L"plain\\ space", {L"plain space"}},
    {L"\\'not quoted\\'", {L"'not", L"quoted'"}},
    {L"C:\\Tools", {L"C:Tools"}},
    {L"\"C:\\Tools\"", {L"C:\\Tools"}},
    {L"\"say \\\"hi\\\" \\\\ \\$ \\`\"", {L"say \"hi\" \\ $ `"}},
    {L"'a\\b' 'it\"s'", {L"a\\b", L"it\"s"}},
    {L"\"it's\"", {L"it's"}},
    {L"trailing\\", {L"trailing\\"}},
    {L"'unterminated words", {L"unterminated words"}},
    {L"x \"open \\\"", {L"x", L"open \""}},
    {L"открыть 'мои документы' ёж", {L"открыть", L"мои документы", L"ёж"}},
};

TEST(SplitCommandLine, FollowsShellQuotingWithoutExpansion)
{
    for (const auto& c : kSplitCases) {
        SCOPED_TRACE(testing::Message() << "input: '" << c.input << "'");
        EXPECT_EQ(SplitCommandLine(c.input), c.expected);
    }
}

} // namespace
} // namespace malvory
