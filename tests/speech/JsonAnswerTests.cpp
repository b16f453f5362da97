/*
 * These tables test three steps for handling a recogniser's answer. ParseJsonAnswer reads the body
 * against the field name its back end uses for text, and yields text, a service error, or a
 * refusal that quotes the answer. SplitCurlOutput separates the status line curl appends from the
 * body. StripSentencePunctuation trims the recognised sentence back to a typed phrase.
 */
#include "SpeechTestSupport.h"

#include "speech/JsonAnswer.h"
#include "speech/RecognitionRequest.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace malvory {
namespace {

using K = JsonAnswer::Kind;

// The field decides which back end is expected, so an object with only the other field is
// Malformed, not empty text. An error is taken from error_message, then error_code, then
// error.message, then a string-valued error.
TEST(JsonAnswerTest, ReadsTheTextOrTheServiceErrorOrRefusesTheAnswer)
{
    struct Row {
        const char* name;
        std::string answer;
        const char* field;
        K kind;
        std::wstring text;
    };
    // For Malformed answers, the text is the answer itself with bad bytes as U+FFFD. A multi-line
    // page is reduced to its last non-empty line, and an answer that is too large gives empty
    // text. 500000 unclosed brackets must be refused without deep recursion.
    const Row rows[] = {
        {"SpeechKitResult", R"({"result": "Открыть браузер."})", "result", K::Text, L"Открыть браузер."},
        {"WhisperText", "{\"text\":\" открыть блокнот\"}\n", "text", K::Text, L" открыть блокнот"},
        {"EscapesDecoded", R"({"text": "a\"b\u0436"})", "text", K::Text, L"a\"bж"},
        {"EmptyResult", R"({"result": ""})", "result", K::Text, L""},
        {"OtherFieldsIgnored", R"({"x": [1, {"y": null}], "text": "ok", "segments": []})", "text", K::Text, L"ok"},
        {"SpeechKitError", R"({"error_code": "BAD_REQUEST", "error_message": "audio is too long"})", "result",
         K::ServiceError, L"audio is too long"},
        {"SpeechKitErrorWithoutMessage", R"({"error_code": "UNAVAILABLE"})", "result", K::ServiceError, L"UNAVAILABLE"},
        {"OpenAiError", R"({"error": {"message": "model not found", "type": "invalid_request_error"}})", "text",
         K::ServiceError, L"model not found"},
        {"WhisperCppError", R"({"error": "failed to read WAV file"})", "text", K::ServiceError,
         L"failed to read WAV file"},
        {"TextOfTheOtherBackEnd", R"({"text": "ok"})", "result", K::Malformed, L"{\"text\": \"ok\"}"},
        {"TextNotAString", R"({"result": 5})", "result", K::Malformed, L"{\"result\": 5}"},
        {"NotAnObject", R"(["text"])", "text", K::Malformed, L"[\"text\"]"},
        {"HtmlPage", "<html>\n<h1>502 Bad Gateway</h1>\n\n", "text", K::Malformed, L"<h1>502 Bad Gateway</h1>"},
        {"Truncated", "{\"text\": \"откр", "text", K::Malformed, L"{\"text\": \"откр"},
        {"CyrillicPage", "Ошибка сервера\nМодель не загружена\n", "text", K::Malformed, L"Модель не загружена"},
        {"TrailingGarbage", R"({"text": "ok"} x)", "text", K::Malformed, L"{\"text\": \"ok\"} x"},
        {"InvalidUtf8", "{\"text\": \"\xff\"}", "text", K::Malformed, L"{\"text\": \"\uFFFD\"}"},
        {"Empty", "", "text", K::Malformed, L""},
        {"NestedPastTheLimit", std::string(17, '[') + std::string(17, ']'), "text", K::Malformed,
         std::wstring(17, L'[') + std::wstring(17, L']')},
        {"DeepNestingAtScale", std::string(500000, '['), "text", K::Malformed, std::wstring(500000, L'[')},
        {"TooLarge", R"({"text": ")" + std::string(1 << 20, 'a') + "\"}", "text", K::Malformed, L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const JsonAnswer answer = ParseJsonAnswer(row.answer, row.field);
        EXPECT_EQ(answer.kind, row.kind);
        EXPECT_EQ(answer.text, row.text);
    }
}

// curl writes the body and then a line feed and the status of the last response in three digits.
TEST(SplitCurlOutput, TakesTheStatusFromTheEndAndLeavesTheBodyWhole)
{
    struct Row {
        const char* name;
        std::string output;
        std::optional<int> status;
        std::string body;
    };
    // The status is the three digits after the last line feed. Only that line feed is taken off,
    // so a body's own trailing line feed stays. "000" gives status 0, and a trailer of any other
    // length or with a non-digit gives no result.
    const Row rows[] = {
        {"Ok", "{\"text\":\"x\"}\n200", 200, "{\"text\":\"x\"}"},
        {"BodyEndingInALineFeed", "a\nb\n\n401", 401, "a\nb\n"},
        {"EmptyBody", "\n503", 503, ""},
        {"StatusLookalikeInTheBody", "\n200\n302", 302, "\n200"},
        {"NoResponse", "\n000", 0, ""},
        {"NoStatus", "{\"text\":\"x\"}", std::nullopt, ""},
        {"ShortStatus", "x\n20", std::nullopt, ""},
        {"LongStatus", "x\n2000", std::nullopt, ""},
        {"NotDigits", "x\n2a0", std::nullopt, ""},
        {"Empty", "", std::nullopt, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto answer = SplitCurlOutput(row.output);
        ASSERT_EQ(answer.has_value(), row.status.has_value());
        if (answer) {
            EXPECT_EQ(answer->status, *row.status);
            EXPECT_EQ(answer->body, row.body);
        }
    }
}

TEST(StripSentencePunctuation, LeavesThePhraseAsTyped)
{
    struct Row {
        const wchar_t* heard;
        const wchar_t* phrase;
    };
    // Only trailing sentence marks, spaces and a pair of quotes wrapping the whole phrase are
    // removed. Marks inside the phrase stay, and so does a closing quote that belongs to an inner
    // pair. A lone quote has no partner and is kept.
    const Row rows[] = {
        {L"Открыть браузер.", L"Открыть браузер"},
        {L" открыть блокнот", L"открыть блокнот"},
        {L"Который час?", L"Который час"},
        {L"Поиск котики!", L"Поиск котики"},
        {L"Открыть браузер...", L"Открыть браузер"},
        {L"Открыть браузер…", L"Открыть браузер"},
        {L"Открыть браузер?!", L"Открыть браузер"},
        {L"«Открыть браузер.»", L"Открыть браузер"},
        {L"\"Открыть браузер\".", L"Открыть браузер"},
        {L"„Обновить“", L"Обновить"},
        {L"“ Поиск вики кошки . ”", L"Поиск вики кошки"},
        {L"Открыть «Блокнот».", L"Открыть «Блокнот»"},
        {L"«Открыть «Блокнот»»", L"«Открыть «Блокнот»»"},
        {L"Поиск c++ и c#.", L"Поиск c++ и c#"},
        {L"Открыть файл отчет.txt", L"Открыть файл отчет.txt"},
        {L"Открыть, пожалуйста, браузер.", L"Открыть, пожалуйста, браузер"},
        {L"...", L""},
        {L"«»", L""},
        {L"", L""},
        {L"\"", L"\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(row.heard)));
        EXPECT_EQ(StripSentencePunctuation(row.heard), row.phrase);
    }
}

} // namespace
} // namespace malvory
