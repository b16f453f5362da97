#pragma once

#include <string>
#include <string_view>

namespace malvory {

// What a JSON answer of a recognition service says.
struct JsonAnswer {
    enum class Kind {
        Text,         // `text` is the recognised text as the service wrote it (possibly empty).
        ServiceError, // The service's own error: `text` is its message, else its code.
        Malformed,    // Not JSON, too large or deep, or neither text nor error; `text` is the last non-empty
                      // line.
    };
    Kind kind = Kind::Malformed;
    std::wstring text;
};

// Reads the answer body: `{"<field>": "<text>"}`, or an error object in one of the usual forms
// (`error_code`/`error_message`, `error` as a text, or `error.message`). Never throws; a body over the
// answer size limit, or nested deeper than a real answer ever is, is Malformed. The last line of a
// malformed body is decoded as UTF-8, each invalid byte shown as U+FFFD.
JsonAnswer ParseJsonAnswer(std::string_view content, std::string_view field);

// The phrase without the sentence punctuation that recognisers put around it: white space, final ".",
// "!", "?" and "…", and quotes at either end. Letters are left alone; the interpreter folds them.
std::wstring StripSentencePunctuation(std::wstring_view phrase);

} // namespace malvory
