#include "speech/RecognitionAnswer.h"

#include "common/Text.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <boost/regex.hpp>

#include <charconv>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string_view>

namespace malvory {

namespace {

// The XML reader recurses once per nesting level; a deep answer would exhaust the stack. A real answer
// nests two levels.
constexpr int kMaxAnswerDepth = 64;

bool ReadWholeFile(const std::string& path, std::string& content)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream stream;
    stream << file.rdbuf();
    content = std::move(stream).str();
    return true;
}

// Skips past the first `terminator` at or after `position`; the end of the text when there is none.
std::size_t SkipPast(std::string_view text, std::size_t position, std::string_view terminator)
{
    const std::size_t found = text.find(terminator, position);
    return found == std::string_view::npos ? text.size() : found + terminator.size();
}

// An upper bound of the element nesting, never less than what the reader would see.
int NestingDepth(std::string_view text)
{
    int depth = 0;
    int deepest = 0;
    std::size_t position = 0;
    while ((position = text.find('<', position)) != std::string_view::npos) {
        const std::string_view rest = text.substr(position);
        if (rest.starts_with("<!--")) {
            position = SkipPast(text, position, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            position = SkipPast(text, position, "]]>");
        } else if (rest.starts_with("<?")) {
            position = SkipPast(text, position, "?>");
        } else if (rest.starts_with("<!")) {
            position = SkipPast(text, position, ">");
        } else if (rest.starts_with("</")) {
            depth = depth > 0 ? depth - 1 : 0;
            position = SkipPast(text, position, ">");
        } else {
            // A start tag: quoted attribute values may hold ">" and "/".
            char previous = 0;
            ++position;
            while (position < text.size() && text[position] != '>') {
                const char character = text[position];
                if (character == '"' || character == '\'') {
                    const std::size_t closing = text.find(character, position + 1);
                    position = closing == std::string_view::npos ? text.size() : closing + 1;
                    previous = character;
                    continue;
                }
                if (!IsWhiteSpace(static_cast<unsigned char>(character)))
                    previous = character;
                ++position;
            }
            if (previous != '/')
                deepest = std::max(deepest, ++depth);
            ++position;
        }
    }
    return deepest;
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
    if (NestingDepth(content) > kMaxAnswerDepth)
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
        std::wstring widened;
        widened.reserve(bytes.size());
        for (const char byte : bytes)
            widened.push_back(static_cast<unsigned char>(byte));
        std::wstring line = Trim(widened);
        if (!line.empty())
            last = std::move(line);
        return true;
    });
    return last;
}

} // namespace

RecognitionAnswer ReadRecognitionAnswer(const std::string& path)
{
    std::string content;
    if (!ReadWholeFile(path, content))
        return {RecognitionAnswer::Kind::Unreadable, {}};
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
