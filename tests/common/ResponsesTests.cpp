#include "common/Responses.h"
#include "common/Shell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace malvory {
namespace {

// A reply built from outside text (a recognised phrase, an error page) can be of any length; the response
// line gets what it can show, never the whole.
TEST(ShowResponse, ShortensWhatIsTooLongToShow)
{
    std::vector<std::wstring> shown;
    BindShowResponse([&](const std::wstring& text) { shown.push_back(text); });
    const std::wstring longest(500, L'ж');
    const std::wstring texts[] = {L"", L"Открываю поиск ...", longest, longest + L"я", std::wstring(600000, L'z')};
    for (const auto& text : texts)
        ShowResponse(text);
    BindShowResponse(nullptr);
    const std::vector<std::wstring> expected = {L"", L"Открываю поиск ...", longest, longest + L"…",
                                                std::wstring(500, L'z') + L"…"};
    EXPECT_EQ(shown, expected);
}

TEST(IsAddress, NeedsASchemeOfTwoOrMoreCharacters)
{
    struct Row {
        const wchar_t* text;
        bool address;
    };
    const Row rows[] = {
        {L"https://find.example/?q=x", true}, {L"mailto:a@b", true}, {L"svn+ssh://h/r", true},
        {L"c:notes", false},                  {L"firefox https://x", false}, {L"/usr/bin/x", false},
        {L"1a:b", false},                     {L"ab", false},               {L"", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.address);
        EXPECT_EQ(IsAddress(row.text), row.address);
    }
}

} // namespace
} // namespace malvory
