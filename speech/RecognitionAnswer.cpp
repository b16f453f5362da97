#include "speech/RecognitionAnswer.h"

#include "common/Text.h"
#include "platform/Files.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <boost/regex.hpp>

#include <charconv>
#include <iterator>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

namespace malvory {

namespace {

// The XML reader recurses once per nesting level; a deep answer would exhaust the stack. A real answer
// nests two levels.
constexpr std::size_t kMaxAnswerDepth = 64;

// The XML reader's white space.
bool IsXmlSpace(char character)
{
    return character == ' ' || character == '\t' || character == '\n' || character == '\r';
}

bool IsNameCharacter(char character)
{
    const auto byte = static_cast<unsigned char>(character);
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
           byte == '_' || byte == ':' || byte == '-' || byte == '.' || byte >= 0x80;
}

bool IsNameStart(char character)
{
    return IsNameCharacter(character) && !(character >= '0' && character <= '9') && character != '-' &&
           character != '.';
}

// Walks the answer as strict XML, without recursion, and refuses it when it nests deeper than the limit or
// leaves strict XML anywhere. The XML reader is lenient (quotes inside names, "<" inside values, unknown
// "<!" constructs), so counting levels its own way could be fooled; on strict XML it sees the very elements
// counted here, so only answers whose depth is known reach it.
bool IsShallowStrictXml(std::string_view text)
{
    // The reader stops at a zero byte as at the end of the text.
    if (text.find('\0') != std::string_view::npos)
        return false;
    std::vector<std::string_view> open;
    std::size_t i = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    auto skipSpace = [&] {
        while (i < text.size() && IsXmlSpace(text[i]))
            ++i;
    };
    auto readName = [&] {
        const std::size_t start = i;
        if (i < text.size() && IsNameStart(text[i])) {
            while (i < text.size() && IsNameCharacter(text[i]))
                ++i;
        }
        return text.substr(start, i - start);
    };
    auto skipPast = [&](std::string_view terminator) {
        const std::size_t found = text.find(terminator, i);
        if (found == std::string_view::npos)
            return false;
        i = found + terminator.size();
        return true;
    };
    auto at = [&](std::string_view prefix) { return text.substr(i).starts_with(prefix); };

    for (;;) {
        const std::size_t less = text.find('<', i);
        if (less == std::string_view::npos)
            return open.empty();
        i = less + 1;
        if (at("!--")) {
            i += 3;
            if (!skipPast("-->"))
                return false;
        } else if (at("![CDATA[")) {
            i += 8;
            if (!skipPast("]]>"))
                return false;
        } else if (at("?")) {
            i += 1;
            if (!skipPast("?>"))
                return false;
        } else if (at("!DOCTYPE") && i + 8 < text.size() && IsXmlSpace(text[i + 8]) && open.empty()) {
            // Skipped as the reader skips it: to ">" outside bracketed parts, quotes meaning nothing.
            i += 9;
            while (i < text.size() && text[i] != '>') {
                if (text[i++] != '[')
                    continue;
                for (int brackets = 1; brackets > 0; ++i) {
                    if (i >= text.size())
                        return false;
                    brackets += text[i] == '[' ? 1 : text[i] == ']' ? -1 : 0;
                }
            }
            if (i >= text.size())
                return false;
            ++i;
        } else if (at("!")) {
            return false;
        } else if (at("/")) {
            ++i;
            const std::string_view name = readName();
            skipSpace();
            if (i >= text.size() || text[i] != '>' || open.empty() || open.back() != name)
                return false;
            ++i;
            open.pop_back();
        } else {
            const std::string_view name = readName();
            if (name.empty())
                return false;
            for (;;) {
                const std::size_t beforeSpace = i;
                skipSpace();
                if (i >= text.size())
                    return false;
                if (text[i] == '>') {
                    ++i;
                    if (open.size() >= kMaxAnswerDepth)
                        return false;
                    open.push_back(name);
                    break;
                }
                if (at("/>")) {
                    i += 2;
                    break;
                }
                // An attribute: white space before it, a plain name, "=", a quoted value without "<".
                if (i == beforeSpace || readName().empty())
                    return false;
                skipSpace();
                if (i >= text.size() || text[i] != '=')
                    return false;
                ++i;
                skipSpace();
                if (i >= text.size() || (text[i] != '"' && text[i] != '\''))
                    return false;
                const std::size_t closing = text.find(text[i], i + 1);
                if (closing == std::string_view::npos ||
                    text.substr(i + 1, closing - i - 1).find('<') != std::string_view::npos)
                    return false;
                i = closing + 1;
            }
        }
    }
}

std::optional<long long> ParseInteger(std::string_view text)
{
    while (!text.empty() && IsWhiteSpace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && IsWhiteSpace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The success attribute of the root, or nothing when the answer is not XML of that shape.
std::optional<long long> ReadSuccess(const std::string& content)
{
    if (!IsShallowStrictXml(content))
        return std::nullopt;
    try {
        std::istringstream stream(content);
        boost::property_tree::ptree tree;
        boost::property_tree::read_xml(stream, tree);
        const auto success = tree.get_optional<std::string>("recognitionResults.<xmlattr>.success");
        if (!success)
            return std::nullopt;
        return ParseInteger(*success);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Lines end at a line feed; a final line without one counts too.
template <typename Visit> void ForEachLine(std::string_view content, Visit visit)
{
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string_view::npos)
            end = content.size();
        if (!visit(content.substr(start, end - start)))
            return;
        start = end + 1;
    }
}

std::optional<std::wstring> FirstVariantPhrase(std::string_view content)
{
    static const boost::wregex kVariantPattern(L"<variant confidence=\"([^\"]*)\">([^<]*)</variant>",
                                               boost::regex::perl | boost::regex::icase);
    std::optional<std::wstring> phrase;
    ForEachLine(content, [&](std::string_view bytes) {
        const std::wstring line = Trim(DecodeUtf8(bytes));
        try {
            boost::wsmatch match;
            if (boost::regex_match(line, match, kVariantPattern)) {
                phrase = match[2].str();
                return false;
            }
        } catch (const std::exception&) {
            // Boost gives up on a match too complex to finish; such a line is no variant.
        }
        return true;
    });
    return phrase;
}

std::wstring LastNonEmptyLine(std::string_view content)
{
    std::wstring last;
    ForEachLine(content, [&](std::string_view bytes) {
        std::wstring line = Trim(DecodeLatin1(bytes));
        if (!line.empty())
            last = std::move(line);
        return true;
    });
    return last;
}

} // namespace

RecognitionAnswer ReadRecognitionAnswer(const std::string& path)
{
    const Result<std::string> read = ReadRegularFile(DecodeFileName(path), kMaxRecognitionAnswerBytes);
    if (!read)
        return {read.error().code == Error::Code::TooLarge ? RecognitionAnswer::Kind::Malformed
                                                           : RecognitionAnswer::Kind::Unreadable,
                {}};
    const std::string& content = *read;
    const auto success = ReadSuccess(content);
    if (!success)
        return {RecognitionAnswer::Kind::Malformed, LastNonEmptyLine(content)};
    if (*success == 0)
        return {RecognitionAnswer::Kind::NotRecognised, {}};
    if (auto phrase = FirstVariantPhrase(content))
        return {RecognitionAnswer::Kind::Phrase, std::move(*phrase)};
    return {RecognitionAnswer::Kind::NoPhrase, {}};
}

} // namespace malvory
