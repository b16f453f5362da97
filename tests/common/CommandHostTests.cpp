#include "common/CommandHost.h"
#include "common/Shell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace malvory {
namespace {

// Records what reaches the response line.
class LineHost final : public CommandHost {
public:
    std::vector<std::wstring> shown;
    void OfferToLearn(const std::wstring&) override {}
    Shell& SystemShell() override { std::abort(); }

private:
    void ReplaceResponseLine(const std::wstring& text) override { shown.push_back(text); }
};

// A reply built from outside text (a recognised phrase, an error page) can be of any length; the response
// line gets what it can show, never the whole, and never half of a surrogate pair.
TEST(ShowResponse, ShortensWhatIsTooLongToShow)
{
    LineHost host;
    const std::wstring longest(500, L'ж');
    const std::wstring pair = L"\xD83D\xDE00";
    const std::wstring texts[] = {L"",
                                  L"Открываю поиск ...",
                                  longest,
                                  longest + L"я",
                                  std::wstring(600000, L'z'),
                                  std::wstring(499, L'ж') + pair,
                                  std::wstring(499, L'ж') + pair + L"я"};
    for (const auto& text : texts)
        host.ShowResponse(text);
    const std::vector<std::wstring> expected = {L"",
                                                L"Открываю поиск ...",
                                                longest,
                                                longest + L"…",
                                                std::wstring(500, L'z') + L"…",
                                                std::wstring(499, L'ж') + L"…",
                                                std::wstring(499, L'ж') + L"…"};
    EXPECT_EQ(host.shown, expected);
}

TEST(IsAddress, NeedsASchemeOfTwoOrMoreCharacters)
{
    struct Row {
        const wchar_t* text;
        bool address;
    };
    const Row rows[] = {
        {L"https://find.example/?q=x", true},
        {L"mailto:a@b", true},
        {L"svn+ssh://h/r", true},
        {L"c:notes", false},
        {L"firefox https://x", false},
        {L"/usr/bin/x", false},
        {L"1a:b", false},
        {L"ab", false},
        {L"", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.address);
        EXPECT_EQ(IsAddress(row.text), row.address);
    }
}

} // namespace
} // namespace malvory
