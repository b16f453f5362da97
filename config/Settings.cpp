#include "config/Settings.h"

#include "common/Text.h"
#include "config/ConfigFiles.h"
#include "config/SettingsStore.h"

#include <boost/regex.hpp>

#include <mutex>

namespace malvory {

std::optional<NameAndArguments> SplitNameAndArguments(std::wstring_view text)
{
    // The pattern "(.[^(]*)(.*)(.[)]*)": group 1 runs to the first "(" after the first character, group 3 is
    // always the last character, group 2 lies between them.
    if (text.size() < 2)
        return std::nullopt;
    size_t last = text.size() - 1;
    size_t parenthesis = text.find(L'(', 1);
    size_t headEnd = (parenthesis == std::wstring_view::npos || parenthesis > last) ? last : parenthesis;
    std::wstring_view head = text.substr(0, headEnd);
    std::wstring_view middle = text.substr(headEnd, last - headEnd);
    NameAndArguments result;
    result.head = FoldCase(TrimView(head));
    std::wstring arguments = FoldCase(TrimView(middle));
    if (!arguments.empty())
        arguments.erase(0, 1);
    result.arguments = std::move(arguments);
    return result;
}

std::wstring ExpandAliasList(std::wstring_view value)
{
    std::wstring list;
    bool first = true;
    auto append = [&](std::wstring_view item) {
        if (!first)
            list += L'|';
        list += item;
        first = false;
    };
    for (const auto& part : Split(value, L'|')) {
        std::wstring folded = Trim(FoldCase(part));
        auto split = SplitNameAndArguments(folded);
        if (split && !split->head.empty() && !split->arguments.empty()) {
            for (const auto& argument : Split(split->arguments, L'!'))
                append(split->head + L" " + argument);
        } else {
            append(folded);
        }
    }
    return list;
}

std::optional<Colour> ParseColour(std::wstring_view text)
{
    static const boost::wregex kRgb(
        L"RGB([ ]*)\\(([ ]*)([0-2]?[0-9]?[0-9]),([ ]*)([0-2]?[0-9]?[0-9]),([ ]*)([0-2]?[0-9]?[0-9])([ ]*)\\)",
        boost::regex::perl | boost::regex::icase);
    static const boost::wregex kHex(L"\\#([ ]*)([a-fA-F0-9]{1})([ ]*)([a-fA-F0-9]{1})([ ]*)([a-fA-F0-9]{1})([ ]*)"
                                    L"([a-fA-F0-9]{1})([ ]*)([a-fA-F0-9]{1})([ ]*)([a-fA-F0-9]{1})",
                                    boost::regex::perl | boost::regex::icase);
    const std::wstring subject(text);
    boost::wsmatch match;
    if (boost::regex_match(subject, match, kHex)) {
        std::wstring digits;
        for (wchar_t character : subject) {
            if (character != L'#' && character != L' ')
                digits.push_back(character);
        }
        auto component = [&](size_t at) {
            return static_cast<std::uint8_t>(std::stoi(digits.substr(at, 2), nullptr, 16));
        };
        return Colour{component(0), component(2), component(4)};
    }
    if (boost::regex_match(subject, match, kRgb)) {
        auto component = [&](int group) {
            return static_cast<std::uint8_t>(std::stoi(match[group].str()) & 0xFF);
        };
        return Colour{component(3), component(5), component(7)};
    }
    return std::nullopt;
}

namespace {

bool StartsWithIgnoringCase(std::wstring_view text, std::wstring_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        wchar_t character = text[i];
        if (character >= L'a' && character <= L'z')
            character = static_cast<wchar_t>(character - 0x20);
        if (character != prefix[i])
            return false;
    }
    return true;
}

void AddAliases(AliasTable& table, std::wstring_view names, const std::wstring& target)
{
    for (const auto& part : Split(names, L'|')) {
        std::wstring name = Trim(part);
        auto split = SplitNameAndArguments(name);
        if (split && !split->head.empty() && !split->arguments.empty()) {
            for (const auto& argument : Split(split->arguments, L'!'))
                table.Insert(split->head + L" " + argument, target);
        } else {
            table.Insert(name, target);
        }
    }
}

bool ApplyAliasEntry(SettingsStore& settings, const std::wstring& key, const std::wstring& value)
{
    if (!StartsWithIgnoringCase(key, L"RUN_") && !StartsWithIgnoringCase(key, L"SEARCH_") &&
        !StartsWithIgnoringCase(key, L"STOP_"))
        return false;
    const std::wstring folded = FoldCase(key);
    if (folded == L"run_aliases") {
        settings.runVerbs = ExpandAliasList(value);
    } else if (folded == L"search_aliases") {
        settings.searchVerbs = ExpandAliasList(value);
    } else if (folded == L"stop_aliases") {
        settings.stopVerbs = ExpandAliasList(value);
    } else if (folded.starts_with(L"run_")) {
        AddAliases(settings.runTargets, std::wstring_view(folded).substr(4), value);
    } else if (folded.starts_with(L"search_")) {
        AddAliases(settings.searchTargets, std::wstring_view(folded).substr(7), value);
    } else {
        AddAliases(settings.stopTargets, std::wstring_view(folded).substr(5), value);
    }
    return true;
}

bool ApplyColourEntry(SettingsStore& settings, const std::wstring& key, const std::wstring& value)
{
    for (size_t slot = 0; slot < kSkinColourCount; ++slot) {
        if (kSkinColourKeys[slot] == key) {
            if (auto colour = ParseColour(value))
                settings.colours[slot] = *colour;
            return true;
        }
    }
    return false;
}

void ApplyOptionEntry(SettingsStore& settings, const std::wstring& key, const std::wstring& value)
{
    if (value.empty())
        return;
    if (key == L"OPT_APP_SHOWPOS")
        settings.showPosition = value;
    else if (key == L"OPT_APP_CONFIG_RECORD_STAYONTOP")
        settings.recordStayOnTop = (value == L"1");
    else if (key == L"OPT_APP_CONFIG_UPDATECFG_ALIASES")
        settings.reloadPattern = value;
    else if (key == L"OPT_APP_CONFIG_MAGICKEY")
        settings.recognitionKey = value;
    else if (key == L"OPT_APP_CONFIG_ASR_HOST")
        settings.recognitionHost = value;
}

} // namespace

void ApplyConfigLines(SettingsStore& settings, const std::vector<std::wstring>& lines)
{
    settings.learnBaseIncluded = false;
    settings.groupStack.clear();
    settings.runTargets.Clear();
    settings.searchTargets.Clear();
    settings.stopTargets.Clear();
    for (const auto& line : lines) {
        auto entry = ParseEntryLine(line);
        if (!entry)
            continue;
        const auto& [key, value] = *entry;
        if (ApplyAliasEntry(settings, key, value))
            continue;
        if (ApplyColourEntry(settings, key, value))
            continue;
        ApplyOptionEntry(settings, key, value);
    }
}

bool LoadConfiguration(SettingsStore& settings, const FileSource& files)
{
    // Held from reading to applying: a learned command appended meanwhile is either in the file read here
    // or inserted after the tables are refilled, never lost in between.
    std::lock_guard lock(settings.configMutex);
    auto content = files.Read(settings.mainConfigPath);
    if (!content)
        return false;
    settings.filesBeingRead.clear();
    settings.configLines =
        ReadConfigFile(settings, *content, files, files.Identity(settings.mainConfigPath));
    ApplyConfigLines(settings, settings.configLines);
    return true;
}

} // namespace malvory
