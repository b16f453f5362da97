/*
 * Wraps the Snowball Russian stemmer in a private State that owns one stemmer handle and a UTF-8
 * buffer reused across calls. Stem encodes the wide word to UTF-8, stems those bytes and decodes
 * the stem back leniently.
 */
#include "interpreter/WordStemmer.h"

#include "common/Text.h"

#include <libstemmer.h>

namespace malvory {

struct WordStemmer::State {
    // Null when the library cannot make the stemmer; Stem then hands each word back unchanged.
    sb_stemmer* stemmer = sb_stemmer_new("russian", "UTF_8");
    std::string bytes;
    ~State()
    {
        if (stemmer)
            sb_stemmer_delete(stemmer);
    }
};

WordStemmer::WordStemmer() : m_state(std::make_unique<State>()) {}

WordStemmer::~WordStemmer() = default;

std::wstring WordStemmer::Stem(std::wstring_view word)
{
    if (!m_state->stemmer || word.empty())
        return std::wstring(word);
    m_state->bytes = EncodeUtf8(word);
    const sb_symbol* stem = sb_stemmer_stem(m_state->stemmer, reinterpret_cast<const sb_symbol*>(m_state->bytes.data()),
                                            static_cast<int>(m_state->bytes.size()));
    if (!stem)
        return std::wstring(word);
    // The stem's byte count is taken from the stemmer, not from a terminator.
    const int length = sb_stemmer_length(m_state->stemmer);
    return DecodeUtf8Lenient(std::string_view(reinterpret_cast<const char*>(stem), static_cast<size_t>(length)));
}

} // namespace malvory
