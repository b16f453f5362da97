/*
 * Turns configuration entry lines into a Configuration. Each parsed key is offered in turn to the
 * alias keys (verb lists and RUN_/SEARCH_/STOP_ targets), then the skin colour keys, then the
 * option and recognition keys, and the first one that claims it wins. Alias targets gather in
 * builders and replace the vocabulary tables only at Finish. ConfigLoader reads the main file
 * through a FileSource under the configuration mutex, streams its lines into that sink, and
 * carries a block comment still open at the end over to the next load. A small scanner parses
 * colour text in the #RRGGBB and RGB(r,g,b) forms.
 */
#include "config/Settings.h"

#include "common/Text.h"
#include "config/ConfigEntry.h"
#include "config/ConfigPaths.h"
#include "config/ConfigReader.h"
#include "config/Configuration.h"

#include <array>
#include <mutex>

namespace malvory {

using namespace std::string_view_literals;

// Worked example: «name(a!b)» has last = 8 and its "(" at 4, so the head is «name», the middle is
// «(a!b», and with the "(" erased the arguments are «a!b»; the final character is never examined,
// only dropped.
std::optional<NameAndArguments> SplitNameAndArguments(std::wstring_view text)
{
    // The pattern "(.[^(]*)(.*)(.[)]*)": group 1 runs to the first "(" after the first character, group 3 is
    // always the last character, group 2 lies between them.
    if (text.size() < 2)
        return std::nullopt;
    size_t last = text.size() - 1;
    size_t parenthesis = text.find(L'(', 1);
    // Without a "(" the head is everything but the last character, so «abc» gives the head «ab»
    // and no arguments.
    size_t headEnd = (parenthesis == std::wstring_view::npos || parenthesis > last) ? last : parenthesis;
    std::wstring_view head = text.substr(0, headEnd);
    std::wstring_view middle = text.substr(headEnd, last - headEnd);
    NameAndArguments result;
    result.head = FoldCase(TrimView(head));
    std::wstring arguments = FoldCase(TrimView(middle));
    // A non-empty middle always begins with the "(" that ended the head, so erasing its first
    // character drops exactly that "(".
    if (!arguments.empty())
        arguments.erase(0, 1);
    result.arguments = std::move(arguments);
    return result;
}

namespace {

// «name(a!b)» gives «name a» and «name b», folded; any other name gives itself as it stands.
template <typename Each> void ExpandNameArguments(std::wstring_view name, Each each)
{
    // Without a "(" after the first character there are no arguments.
    auto split =
        name.size() >= 2 && name.find(L'(', 1) != std::wstring_view::npos ? SplitNameAndArguments(name) : std::nullopt;
    // An empty argument list, as in «name()», falls back to passing the name through unchanged.
    if (split && !split->head.empty() && !split->arguments.empty()) {
        for (const auto& argument : Split(split->arguments, L'!'))
            each(split->head + L" " + argument);
    } else {
        each(name);
    }
}

} // namespace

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
        // Each part is folded and trimmed before expansion, so «Open|Go(A!B)» becomes «open|go
        // a|go b».
        ExpandNameArguments(Trim(FoldCase(part)), append);
    }
    return list;
}

namespace {

// A reader for the two colour forms; each step is one piece of the colour patterns.
class ColourScanner {
public:
    // The scanner holds a view, so the text must outlive it; the position starts at 0 and only
    // moves forward.
    explicit ColourScanner(std::wstring_view text) : m_text(text) {}

    bool AtEnd() const { return m_position == m_text.size(); }
    void SkipSpaces()
    {
        while (m_position < m_text.size() && m_text[m_position] == L' ')
            ++m_position;
    }
    bool Take(wchar_t expected)
    {
        if (m_position < m_text.size() && m_text[m_position] == expected) {
            ++m_position;
            return true;
        }
        return false;
    }
    bool TakeWordIgnoringCase(std::wstring_view word)
    {
        // The position never passes the end, so this subtraction cannot wrap.
        if (m_text.size() - m_position < word.size())
            return false;
        for (size_t i = 0; i < word.size(); ++i) {
            // Only the text side is upper-cased, so the word must be given in upper case, as "RGB"
            // is.
            if (AsciiUpper(m_text[m_position + i]) != word[i])
                return false;
        }
        m_position += word.size();
        return true;
    }
    // "[0-2]?[0-9]?[0-9]": one to three digits, three only when the first is 0, 1 or 2.
    std::optional<int> TakeComponent()
    {
        size_t digits = 0;
        while (m_position + digits < m_text.size() && digits < 3 && IsDigit(m_text[m_position + digits]))
            ++digits;
        // «345» has three digits but starts above 2, so only «34» is taken and the «5» is left to
        // fail the following "," or ")".
        if (digits == 3 && m_text[m_position] > L'2')
            digits = 2;
        if (digits == 0)
            return std::nullopt;
        int value = 0;
        for (size_t i = 0; i < digits; ++i)
            value = value * 10 + (m_text[m_position + i] - L'0');
        m_position += digits;
        return value;
    }
    std::optional<int> TakeHexDigit()
    {
        if (m_position >= m_text.size())
            return std::nullopt;
        wchar_t character = m_text[m_position];
        int value;
        if (IsDigit(character))
            value = character - L'0';
        else if (character >= L'a' && character <= L'f')
            value = character - L'a' + 10;
        else if (character >= L'A' && character <= L'F')
            value = character - L'A' + 10;
        else
            return std::nullopt;
        ++m_position;
        return value;
    }

private:
    static bool IsDigit(wchar_t character) { return character >= L'0' && character <= L'9'; }

    std::wstring_view m_text;
    size_t m_position = 0;
};

std::optional<Colour> ParseHexColour(std::wstring_view text)
{
    ColourScanner scanner(text);
    if (!scanner.Take(L'#'))
        return std::nullopt;
    int digits[6];
    for (int& digit : digits) {
        // Spaces may come before each of the six digits, so «#a b c d e f» parses, but none may
        // follow the last digit, because AtEnd is then false.
        scanner.SkipSpaces();
        auto value = scanner.TakeHexDigit();
        if (!value)
            return std::nullopt;
        digit = *value;
    }
    if (!scanner.AtEnd())
        return std::nullopt;
    // For example, «#1A2b3C» gives 1*16+10 = 26, 2*16+11 = 43 and 3*16+12 = 60.
    return Colour{static_cast<std::uint8_t>(digits[0] * 16 + digits[1]),
                  static_cast<std::uint8_t>(digits[2] * 16 + digits[3]),
                  static_cast<std::uint8_t>(digits[4] * 16 + digits[5])};
}

std::optional<Colour> ParseRgbColour(std::wstring_view text)
{
    ColourScanner scanner(text);
    // The word must open the text with no spaces before it; any ASCII case is accepted.
    if (!scanner.TakeWordIgnoringCase(L"RGB"))
        return std::nullopt;
    scanner.SkipSpaces();
    if (!scanner.Take(L'('))
        return std::nullopt;
    int components[3];
    // Spaces are allowed before each component and before ")" but not before ",". «RGB(300,0,0)»
    // fails because 30 is taken and "0" is not a ","; under the mask, 256 becomes 0 and 299
    // becomes 43.
    for (int i = 0; i < 3; ++i) {
        scanner.SkipSpaces();
        auto value = scanner.TakeComponent();
        if (!value || (i < 2 && !scanner.Take(L',')))
            return std::nullopt;
        // The pattern admits up to 299; only the lowest eight bits count.
        components[i] = *value & 0xFF;
    }
    scanner.SkipSpaces();
    if (!scanner.Take(L')') || !scanner.AtEnd())
        return std::nullopt;
    return Colour{static_cast<std::uint8_t>(components[0]), static_cast<std::uint8_t>(components[1]),
                  static_cast<std::uint8_t>(components[2])};
}

} // namespace

std::optional<Colour> ParseColour(std::wstring_view text)
{
    // The two forms start differently, with "#" or "RGB", so at most one can match and the order
    // does not change the result.
    if (auto colour = ParseHexColour(text))
        return colour;
    return ParseRgbColour(text);
}

namespace {

// Only the text side is upper-cased, so the prefix must be given in upper case.
bool StartsWithIgnoringCase(std::wstring_view text, std::wstring_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (AsciiUpper(text[i]) != prefix[i])
            return false;
    }
    return true;
}

// Targets of the three kinds, gathered over a whole load and turned into tables only at Finish.
struct LoadedTables {
    AliasTable::Builder run;
    AliasTable::Builder search;
    AliasTable::Builder stop;
};

// For example, names «mail|web(a!b)» with target T add «mail», «web a» and «web b», each mapped to
// T; the last segment has no "|" and ends the loop.
void AddAliases(AliasTable::Builder& table, std::wstring_view names, std::wstring_view target)
{
    size_t position = 0;
    for (;;) {
        size_t end = names.find(L'|', position);
        std::wstring_view name =
            TrimView(names.substr(position, end == std::wstring_view::npos ? names.npos : end - position));
        ExpandNameArguments(name, [&](std::wstring_view expanded) { table.Add(expanded, target); });
        if (end == std::wstring_view::npos)
            return;
        position = end + 1;
    }
}

// `folded` is the caller's buffer, reused from entry to entry.
bool ApplyAliasEntry(Vocabulary& vocabulary, LoadedTables& tables, const std::wstring& key, std::wstring_view value,
                     std::wstring& folded)
{
    // Only keys starting with RUN_, SEARCH_ or STOP_, in any ASCII case, are claimed; every other
    // key returns false and goes on to the colour and option checks.
    if (!StartsWithIgnoringCase(key, L"RUN_") && !StartsWithIgnoringCase(key, L"SEARCH_") &&
        !StartsWithIgnoringCase(key, L"STOP_"))
        return false;
    // assign reuses the buffer's capacity; the whole key is folded, so the alias names taken from
    // it are already folded.
    folded.assign(key);
    for (auto& character : folded)
        character = FoldCharacter(character);
    // The exact keys ending in _aliases replace a verb list whole, so a later entry overrides an
    // earlier one; any other suffix is a target name, as «RUN_Mail» adds «mail».
    if (std::wstring_view(folded) == L"run_aliases"sv) {
        vocabulary.runVerbs = ExpandAliasList(value);
    } else if (std::wstring_view(folded) == L"search_aliases"sv) {
        vocabulary.searchVerbs = ExpandAliasList(value);
    } else if (std::wstring_view(folded) == L"stop_aliases"sv) {
        vocabulary.stopVerbs = ExpandAliasList(value);
    } else if (folded.starts_with(L"run_")) {
        AddAliases(tables.run, std::wstring_view(folded).substr(4), value);
    } else if (folded.starts_with(L"search_")) {
        AddAliases(tables.search, std::wstring_view(folded).substr(7), value);
    } else {
        AddAliases(tables.stop, std::wstring_view(folded).substr(5), value);
    }
    return true;
}

// Keys are compared exactly. A known key whose value does not parse is still claimed and leaves
// that colour as it was.
bool ApplyColourEntry(SkinColours& skin, const std::wstring& key, std::wstring_view value)
{
    for (size_t slot = 0; slot < kSkinColourCount; ++slot) {
        if (kSkinColourKeys[slot] == key) {
            if (auto colour = ParseColour(value))
                skin.colours[slot] = *colour;
            return true;
        }
    }
    return false;
}

// The options by key: a non-empty value replaces the member's text, or for a switch sets it when it is "1".
struct OptionEntry {
    std::wstring_view key;
    // Each entry in kOptionEntries sets exactly one of text and flag; ApplyOptionEntry uses flag
    // when text is null.
    std::wstring Configuration::*text = nullptr;
    bool Configuration::*flag = nullptr;
};

struct RecognitionEntry {
    std::wstring_view key;
    std::wstring RecognitionSettings::*text;
};

constexpr std::array kOptionEntries{
    OptionEntry{L"OPT_APP_SHOWPOS", &Configuration::showPosition},
    OptionEntry{L"OPT_APP_CONFIG_RECORD_STAYONTOP", nullptr, &Configuration::recordStayOnTop},
    OptionEntry{L"OPT_APP_CONFIG_UPDATECFG_ALIASES", &Configuration::reloadPattern},
    OptionEntry{L"OPT_APP_UNDERSTAND", nullptr, &Configuration::understand},
};

constexpr std::array kRecognitionEntries{
    RecognitionEntry{L"OPT_APP_CONFIG_MAGICKEY", &RecognitionSettings::recognitionKey},
    RecognitionEntry{L"OPT_APP_CONFIG_ASR_HOST", &RecognitionSettings::recognitionHost},
    RecognitionEntry{L"OPT_APP_CONFIG_ASR_PROTOCOL", &RecognitionSettings::recognitionProtocol},
    RecognitionEntry{L"OPT_APP_CONFIG_ASR_FOLDER", &RecognitionSettings::recognitionFolder},
    RecognitionEntry{L"OPT_APP_CONFIG_ASR_URL", &RecognitionSettings::recognitionUrl},
    RecognitionEntry{L"OPT_APP_CONFIG_ASR_MODEL", &RecognitionSettings::recognitionModel},
};

void ApplyOptionEntry(Configuration& configuration, const std::wstring& key, std::wstring_view value)
{
    // An empty value is ignored for every option and recognition key, so nothing can be cleared; a
    // switch is turned off by a non-empty value other than "1", such as "0".
    if (value.empty())
        return;
    for (const auto& option : kOptionEntries) {
        if (option.key != key)
            continue;
        if (option.text)
            configuration.*option.text = value;
        else
            configuration.*option.flag = value == L"1";
        return;
    }
    for (const auto& option : kRecognitionEntries) {
        if (option.key == key) {
            configuration.recognition.*option.text = value;
            return;
        }
    }
}

// Applies entry lines as they come; the tables are sorted once, at Finish.
class ApplyingSink final : public ConfigLineSink {
public:
    explicit ApplyingSink(Configuration& configuration) : m_configuration(configuration) {}

    void Line(std::wstring_view line) override
    {
        // Lines that are not entries are skipped silently; m_entry is reused from line to line.
        if (!ParseEntryLineInto(line, m_entry))
            return;
        const std::wstring& key = m_entry.key;
        const std::wstring_view value = m_entry.value;
        if (ApplyAliasEntry(m_configuration.vocabulary, m_tables, key, value, m_folded))
            return;
        if (ApplyColourEntry(m_configuration.skin, key, value))
            return;
        ApplyOptionEntry(m_configuration, key, value);
    }

    // Each table is replaced whole, so a target from an earlier load that this load does not name
    // disappears; call this once, after the last line.
    void Finish()
    {
        Vocabulary& vocabulary = m_configuration.vocabulary;
        vocabulary.runTargets.Replace(m_tables.run.Finish());
        vocabulary.searchTargets.Replace(m_tables.search.Finish());
        vocabulary.stopTargets.Replace(m_tables.stop.Finish());
    }

private:
    Configuration& m_configuration;
    LoadedTables m_tables;
    EntryView m_entry;
    // Reused from entry to entry.
    std::wstring m_folded;
};

} // namespace

// Applies the given lines without reading any file; LearnBase checks a record this way by applying
// it alone to a fresh Configuration.
void ApplyConfigLines(Configuration& configuration, const std::vector<std::wstring>& lines)
{
    ApplyingSink sink(configuration);
    for (const auto& line : lines)
        sink.Line(line);
    sink.Finish();
}

bool ConfigLoader::Load()
{
    Configuration& configuration = m_configuration;
    // Held from reading to applying: a learned command appended meanwhile is either in the file read here
    // or inserted after the tables are refilled, never lost in between.
    std::lock_guard lock(configuration.mutex);
    // An empty path or an unreadable main file returns before anything is applied, leaving the
    // configuration and m_commentOpen unchanged.
    if (m_paths.mainConfigPath.empty())
        return false;
    auto content = m_files.Read(m_paths.mainConfigPath, kMaxConfigFileBytes);
    if (!content)
        return false;
    LoadScratch scratch;
    // The comment state flows in from the previous load and back out at the end, so a block
    // comment left open carries over between loads.
    scratch.commentOpen = m_commentOpen;
    // Each line is applied as it is read and not kept: the tables keep what they need.
    ApplyingSink sink(configuration);
    // The main file's identity is passed along so that an include leading back to the main file
    // can be recognised and its cycle cut.
    ReadConfigLinesInto(m_paths, scratch, *content, m_files, m_files.Identity(m_paths.mainConfigPath), sink);
    sink.Finish();
    // Stored only after a successful read, so a failed load keeps the previous comment state.
    m_commentOpen = scratch.commentOpen;
    return true;
}

} // namespace malvory
