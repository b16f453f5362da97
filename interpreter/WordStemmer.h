#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace malvory {

// Snowball's Russian stemmer; the one place that knows its library. Not for concurrent use: each user owns one.
class WordStemmer {
public:
    WordStemmer();
    ~WordStemmer();
    WordStemmer(const WordStemmer&) = delete;
    WordStemmer& operator=(const WordStemmer&) = delete;

    // The stem of one folded word; the word itself when the stemmer could not be made or has no answer.
    std::wstring Stem(std::wstring_view word);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace malvory
