#include "interpreter/Launch.h"

#include "common/Shell.h"
#include "common/Text.h"
#include "config/AliasTable.h"

namespace malvory {

namespace {

constexpr std::wstring_view kPronounPairs = L"мои>Ваши|мой>Ваш|мою>Вашу";

// The shell's own wording of each failure; the replies show it as it stands.
struct ShellText {
    ShellOutcome outcome;
    std::wstring_view text;
};
constexpr ShellText kShellTexts[] = {
    {ShellOutcome::OutOfResources, L"The operating system is out of memory or resources ..."},
    {ShellOutcome::FileNotFound, L"The specified file was not found ..."},
    {ShellOutcome::PathNotFound, L"The specified path was not found ..."},
    {ShellOutcome::AccessDenied, L"The operating system denied access to the specified file ..."},
    {ShellOutcome::OutOfMemory, L"There was not enough memory to complete the operation ..."},
    {ShellOutcome::BadFormat, L"The .exe file is invalid (non-Win32 .exe or error in .exe image) ..."},
    {ShellOutcome::SharingViolation, L"A sharing violation occurred ..."},
    {ShellOutcome::IncompleteAssociation, L"The file name association is incomplete or invalid ..."},
    {ShellOutcome::DdeTimedOut, L"The DDE transaction could not be completed because the request timed out ..."},
    {ShellOutcome::DdeFailed, L"The DDE transaction failed ..."},
    {ShellOutcome::DdeBusy,
     L"The DDE transaction could not be completed because other DDE transactions were being processed ..."},
    {ShellOutcome::NoAssociation,
     L"There is no application associated with the given file name extension. This error will also be returned "
     L"if you attempt to print a file that is not printable ..."},
    {ShellOutcome::LibraryNotFound, L"The specified DLL was not found ..."},
};

std::wstring ShellErrorText(ShellOutcome outcome)
{
    if (outcome == ShellOutcome::Started)
        return {};
    for (const ShellText& row : kShellTexts)
        if (row.outcome == outcome)
            return std::wstring(row.text);
    return L"Unknown Error #1 ...";
}

// Turns the user's first-person possessives into the polite second person, inside words too.
std::wstring ReplacePronouns(std::wstring_view text)
{
    std::wstring result(text);
    for (const auto& pair : Split(kPronounPairs, L'|')) {
        size_t arrow = pair.find(L'>');
        if (arrow == std::wstring::npos)
            continue;
        result =
            ReplaceAll(result, std::wstring_view(pair).substr(0, arrow), std::wstring_view(pair).substr(arrow + 1));
    }
    return result;
}

std::wstring PercentEncoded(wchar_t character)
{
    constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
    return {L'%', kDigits[(character >> 4) & 0xF], kDigits[character & 0xF]};
}

// Percent-encodes the characters that would change an address's structure ("#", "%", "&", "+" and "?"), and
// those never valid in one that could end it or split a command line around it: '"' and control characters.
std::wstring EncodeAddressDelimiters(std::wstring_view words)
{
    // A raw quote is never part of an address; a handler's "%1" would end at it.
    constexpr std::wstring_view kDelimiters = L"#%&+?\"";
    std::wstring encoded;
    encoded.reserve(words.size());
    for (const wchar_t character : words) {
        if (kDelimiters.find(character) != std::wstring_view::npos || character < 0x20 || character == 0x7F)
            encoded += PercentEncoded(character);
        else
            encoded += character;
    }
    return encoded;
}

} // namespace

std::wstring LaunchTarget(Shell& shell, const std::wstring& target, const std::wstring& argument, LaunchKind kind)
{
    std::wstring file = target;
    std::wstring parameters;
    size_t exe = target.find(L".exe");
    if (exe != std::wstring::npos && exe > 0) {
        file = target.substr(0, exe + 4);
        parameters = target.size() > exe + 5 ? target.substr(exe + 5) : std::wstring();
    }
    const ShellOutcome outcome = shell.Open(file, parameters);
    if (outcome != ShellOutcome::Started)
        return ShellErrorText(outcome);
    std::wstring_view reply = kind == LaunchKind::Launch ? L"Открываю %01 ..." : L"Останавливаю %01 ...";
    return ReplacePronouns(FillPlaceholder(reply, argument));
}

std::wstring OpenSearch(Shell& shell, const AliasTable& searchTargets, const std::wstring& argument)
{
    std::wstring templateText = searchTargets.Lookup(L"main_search").value_or(std::wstring());
    std::wstring words = argument;
    const std::wstring_view firstWord = std::wstring_view(argument).substr(0, argument.find(L' '));
    searchTargets.VisitAll([&](std::wstring_view key, std::wstring_view target) {
        bool chosen = key == firstWord ||
                      (argument.size() > key.size() && argument.starts_with(key) && argument[key.size()] == L' ');
        if (!chosen)
            return true;
        templateText = std::wstring(target);
        words = argument.size() > key.size() ? argument.substr(key.size() + 1) : std::wstring();
        return false;
    });
    if (templateText.empty())
        return L"Ошибка при запуске поиска";
    // The words come from the user or the recognition service: they must not change what the address
    // asks for, nor add arguments to a program.
    const std::wstring insertion = IsAddress(templateText) ? EncodeAddressDelimiters(words) : words;
    (void)shell.OpenWithInsertion(templateText, L"%search_word%", insertion);
    std::wstring quoted = words.empty() ? std::wstring() : L" по запросу \"" + words + L"\"";
    return FillPlaceholder(L"Открываю поиск%01 ...", quoted);
}

} // namespace malvory
