/*
 * Turns the body of a recognition service's JSON answer into recognised text, the service's own
 * error or a malformed verdict, and trims recogniser punctuation off a phrase. ParseJsonAnswer
 * refuses an oversized body before parsing and parses with a depth limit and an error code, so bad
 * input never throws. It looks first for the requested text field, then for an error in several
 * shapes, and otherwise falls back to the last non-empty line of the raw body.
 */
#include "speech/JsonAnswer.h"

#include "common/Text.h"
#include "speech/RecognitionAnswer.h"

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include <algorithm>
#include <optional>

namespace malvory {

namespace {

// A real answer nests one or two levels.
constexpr std::size_t kMaxJsonDepth = 16;

std::wstring LastNonEmptyLine(std::string_view content)
{
    std::wstring last;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string_view::npos)
            end = content.size();
        // Lenient decoding, so a body that is not valid UTF-8 still yields a line to show.
        std::wstring line = Trim(DecodeUtf8Lenient(content.substr(start, end - start)));
        if (!line.empty())
            last = std::move(line);
        start = end + 1;
    }
    return last;
}

// A key whose value is a number, object or null gives nothing, so the caller moves on to the error
// forms.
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
    // The order is error_message, error_code, text error, error.message. An empty message is
    // passed over, so {"error_code":"UNAUTHORIZED","error_message":""} gives "UNAUTHORIZED".
    if (auto message = TextAt(object, "error_message"); message && !message->empty())
        return message;
    if (auto code = TextAt(object, "error_code"))
        return code;
    if (auto text = TextAt(object, "error"))
        return text;
    // An error object without a string message gives nothing, and the body ends up Malformed.
    if (const auto* error = object.if_contains("error"); error && error->is_object())
        return TextAt(error->get_object(), "message");
    return std::nullopt;
}

bool IsFinalMark(wchar_t character)
{
    return character == L'.' || character == L'!' || character == L'?' || character == L'…' || IsWhiteSpace(character);
}

bool IsQuote(wchar_t character)
{
    return std::wstring_view(L"\"'«»“”„‘’").find(character) != std::wstring_view::npos;
}

} // namespace

JsonAnswer ParseJsonAnswer(std::string_view content, std::string_view field)
{
    // Checked before parsing. Unlike every other Malformed, this one carries no text.
    if (content.size() > kMaxRecognitionAnswerBytes)
        return {JsonAnswer::Kind::Malformed, {}};

    boost::json::parse_options options;
    options.max_depth = kMaxJsonDepth;
    boost::system::error_code error;
    // The error-code overload reports failure instead of throwing; nesting past max_depth fails
    // the same way.
    const boost::json::value answer = boost::json::parse(content, error, {}, options);
    if (!error && answer.is_object()) {
        const auto& object = answer.get_object();
        // The text field wins even when an error is also present, and an empty string still counts
        // as Text.
        if (auto text = TextAt(object, field))
            return {JsonAnswer::Kind::Text, std::move(*text)};
        if (auto message = ServiceError(object))
            return {JsonAnswer::Kind::ServiceError, std::move(*message)};
    }
    return {JsonAnswer::Kind::Malformed, LastNonEmptyLine(content)};
}

std::wstring StripSentencePunctuation(std::wstring_view phrase)
{
    // Repeats because removing quotes can expose more final marks: "«Открой браузер.»!" loses "!",
    // then the quotes, then ".".
    for (;;) {
        while (!phrase.empty() && IsFinalMark(phrase.back()))
            phrase.remove_suffix(1);
        while (!phrase.empty() && IsWhiteSpace(phrase.front()))
            phrase.remove_prefix(1);
        // Quotes around the whole phrase, and only when no other quote lies inside: a quoted name stays
        // whole.
        if (phrase.size() < 2 || !IsQuote(phrase.front()) || !IsQuote(phrase.back()) ||
            std::any_of(phrase.begin() + 1, phrase.end() - 1, IsQuote))
            return std::wstring(phrase);
        // Drops one quote at each end, and the two need not match, e.g. «…".
        phrase = phrase.substr(1, phrase.size() - 2);
    }
}

} // namespace malvory
