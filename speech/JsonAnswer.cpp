#include "speech/JsonAnswer.h"

#include "common/Text.h"
#include "speech/RecognitionAnswer.h"

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include <algorithm>
#include <charconv>
#include <fstream>

namespace malvory {

namespace {

// A real answer nests one or two levels.
constexpr std::size_t kMaxJsonDepth = 16;

bool ReadCapped(const std::string& path, std::string& content, bool& tooLarge)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    // Sized by the file where it can tell, so that a small answer costs no megabyte of zeros.
    std::size_t want = kMaxRecognitionAnswerBytes + 1;
    if (file.seekg(0, std::ios::end)) {
        const std::streamoff size = file.tellg();
        if (size >= 0 && static_cast<std::size_t>(size) < want)
            want = static_cast<std::size_t>(size);
    }
    file.clear();
    file.seekg(0);
    content.resize(want);
    file.read(content.data(), static_cast<std::streamsize>(content.size()));
    content.resize(static_cast<std::size_t>(file.gcount()));
    tooLarge = content.size() > kMaxRecognitionAnswerBytes;
    return true;
}

std::wstring LastNonEmptyLine(std::string_view content)
{
    std::wstring last;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string_view::npos)
            end = content.size();
        std::wstring widened;
        for (const char byte : content.substr(start, end - start))
            widened.push_back(static_cast<unsigned char>(byte));
        std::wstring line = Trim(widened);
        if (!line.empty())
            last = std::move(line);
        start = end + 1;
    }
    return last;
}

std::optional<std::wstring> TextAt(const boost::json::object& object, std::string_view key)
{
    const auto* value = object.if_contains(key);
    if (!value || !value->is_string())
        return std::nullopt;
    const auto& text = value->get_string();
    return DecodeUtf8(std::string_view(text.data(), text.size()));
}

std::optional<std::wstring> ServiceError(const boost::json::object& object)
{
    if (auto message = TextAt(object, "error_message"); message && !message->empty())
        return message;
    if (auto code = TextAt(object, "error_code"))
        return code;
    if (auto text = TextAt(object, "error"))
        return text;
    if (const auto* error = object.if_contains("error"); error && error->is_object())
        return TextAt(error->get_object(), "message");
    return std::nullopt;
}

bool IsFinalMark(wchar_t character)
{
    return character == L'.' || character == L'!' || character == L'?' || character == L'…' ||
           IsWhiteSpace(character);
}

bool IsQuote(wchar_t character)
{
    return std::wstring_view(L"\"'«»“”„‘’").find(character) != std::wstring_view::npos;
}

} // namespace

JsonAnswer ReadJsonAnswer(const std::string& path, std::string_view field)
{
    std::string content;
    bool tooLarge = false;
    if (!ReadCapped(path, content, tooLarge))
        return {JsonAnswer::Kind::Unreadable, {}};
    if (tooLarge)
        return {JsonAnswer::Kind::Malformed, {}};

    boost::json::parse_options options;
    options.max_depth = kMaxJsonDepth;
    boost::system::error_code error;
    const boost::json::value answer = boost::json::parse(content, error, {}, options);
    if (!error && answer.is_object()) {
        const auto& object = answer.get_object();
        if (auto text = TextAt(object, field))
            return {JsonAnswer::Kind::Text, std::move(*text)};
        if (auto message = ServiceError(object))
            return {JsonAnswer::Kind::ServiceError, std::move(*message)};
    }
    return {JsonAnswer::Kind::Malformed, LastNonEmptyLine(content)};
}

std::optional<int> ReadHttpStatus(const std::string& path)
{
    std::string content;
    bool tooLarge = false;
    if (!ReadCapped(path, content, tooLarge) || tooLarge)
        return std::nullopt;
    // Each response (an interim "100 Continue" included) starts with its status line; the last one counts.
    std::optional<int> status;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        const std::string_view line = std::string_view(content).substr(start, end - start);
        if (line.starts_with("HTTP/")) {
            const std::size_t space = line.find(' ');
            int code = 0;
            if (space != std::string_view::npos &&
                std::from_chars(line.data() + space + 1, line.data() + line.size(), code).ec == std::errc())
                status = code;
            else
                status = std::nullopt;
        }
        start = end + 1;
    }
    return status;
}

std::wstring StripSentencePunctuation(std::wstring_view phrase)
{
    for (;;) {
        while (!phrase.empty() && IsFinalMark(phrase.back()))
            phrase.remove_suffix(1);
        while (!phrase.empty() && IsWhiteSpace(phrase.front()))
            phrase.remove_prefix(1);
        // Quotes around the whole phrase, and only when no other quote lies inside: a quoted name stays whole.
        if (phrase.size() < 2 || !IsQuote(phrase.front()) || !IsQuote(phrase.back()) ||
            std::any_of(phrase.begin() + 1, phrase.end() - 1, IsQuote))
            return std::wstring(phrase);
        phrase = phrase.substr(1, phrase.size() - 2);
    }
}

} // namespace malvory
