#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace malvory {

// What a JSON answer of a recognition service says.
struct JsonAnswer {
    enum class Kind {
        Text,         // `text` is the recognised text as the service wrote it (possibly empty).
        ServiceError, // The service's own error: `text` is its message, else its code.
        Malformed,    // Not JSON, too large or deep, or neither text nor error; `text` is the last non-empty line.
        Unreadable,   // The file cannot be opened.
    };
    Kind kind = Kind::Unreadable;
    std::wstring text;
};

// Reads the answer file at `path`: `{"<field>": "<text>"}`, or an error object in one of the usual forms
// (`error_code`/`error_message`, `error` as a text, or `error.message`). Never throws; a file over the
// answer size limit, or nested deeper than a real answer ever is, is Malformed.
JsonAnswer ReadJsonAnswer(const std::string& path, std::string_view field);

// The status of the last response in a header file saved by curl ("HTTP/1.1 401 ..."), or nothing.
std::optional<int> ReadHttpStatus(const std::string& path);

// The phrase without the sentence punctuation that recognisers put around it: white space, final ".",
// "!", "?" and "…", and quotes at either end. Letters are left alone; the interpreter folds them.
std::wstring StripSentencePunctuation(std::wstring_view phrase);

} // namespace malvory
