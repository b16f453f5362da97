#pragma once

#include <cstddef>
#include <string>

namespace malvory {

// What the saved answer of the recognition service says.
struct RecognitionAnswer {
    enum class Kind {
        Phrase,        // `text` is the phrase of the first variant line, verbatim.
        NoPhrase,      // Recognised, but no line has the variant's form.
        NotRecognised, // success is 0.
        Malformed,     // Not XML, or no integer success; `text` is the last non-empty line, bytes widened.
        Unreadable,    // The file cannot be read, or is no regular file.
    };
    Kind kind = Kind::Unreadable;
    std::wstring text;
};

// A real answer is a few hundred bytes; anything past this is not one and is not read.
inline constexpr std::size_t kMaxRecognitionAnswerBytes = 1 << 20;

// Reads the answer file at `path`. Never throws. A file over kMaxRecognitionAnswerBytes is Malformed with no
// text; otherwise a hostile file costs time and memory in proportion to its size.
RecognitionAnswer ReadRecognitionAnswer(const std::string& path);

} // namespace malvory
