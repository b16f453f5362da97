#pragma once

#include "interpreter/WordStemmer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace malvory {

struct Vocabulary;

// What the understanding tiers made of a line that matched nothing as it stood.
struct Understood {
    enum class Kind { Nothing, Resolved, Guess };
    Kind kind = Kind::Nothing;
    // The line that runs exactly: carried out when resolved, only offered when guessed.
    std::wstring phrase;
    // 1 normalising, 2 keyboard layout, 3 word forms, 4 typos; 0 for nothing.
    int tier = 0;
};

// Whether a folded line runs as it stands, without carrying anything out.
using RunsExactly = std::function<bool(const std::wstring& line)>;

// The configured verbs and run and stop phrases in the forms that the tiers compare: normalised words, stems and
// the verbs' infinitive forms. Built once per load of the configuration, not per line. Not for concurrent use.
class UnderstandingIndex {
public:
    explicit UnderstandingIndex(const Vocabulary& vocabulary);

    // Whether the verbs and tables are still those the index was built from.
    bool IsCurrent(const Vocabulary& vocabulary) const;

    // Runs the tiers on a line: the first tier with exactly one candidate decides, a tier with several decides
    // that nothing was understood. Typos are only ever guessed, and never for a stop command.
    Understood Understand(std::wstring_view line, const RunsExactly& runsExactly);

private:
    enum class VerbClass { Run, Stop, Search };
    struct Verb {
        std::wstring text;
        std::wstring matchForm;
        std::vector<std::wstring> forms;
    };
    struct Phrase {
        std::wstring key;
        std::wstring target;
        std::vector<std::wstring> words;
        std::vector<std::wstring> stems;
    };
    struct Phrases {
        std::vector<Phrase> entries;
        std::unordered_map<std::wstring, std::vector<std::uint32_t>> byWords;
        std::unordered_map<std::wstring, std::vector<std::uint32_t>> byStems;
    };
    struct Candidate {
        std::wstring phrase;
        std::wstring identity;
    };
    enum class Match { Words, Forms };

    static void AddCandidate(std::vector<Candidate>& candidates, std::wstring phrase, std::wstring identity);
    void AddCandidates(const std::wstring& base, Match match, const RunsExactly& runsExactly,
                       std::vector<Candidate>& candidates);
    void AddGuesses(const std::wstring& base, const RunsExactly& runsExactly, std::vector<Candidate>& candidates);
    std::wstring StemPhrase(const std::vector<std::wstring>& words);

    std::array<std::wstring, 3> m_verbLists;
    std::array<std::uint64_t, 2> m_generations{};
    std::array<std::vector<Verb>, 3> m_verbs;
    std::array<Phrases, 2> m_phrases;
    WordStemmer m_stemmer;
};

// Case folded, words split at white space with punctuation cut from their edges, «-ка» and politeness words
// removed, joined by single spaces. «ё» stays: search words are passed on as they were written.
std::wstring NormaliseLine(std::wstring_view line);

// The line as it would have been typed on the same keys in the other layout, for every known layout and both
// directions; only conversions that change the line.
std::vector<std::wstring> LayoutConversions(std::wstring_view line);

// Whether two folded words are forms of one verb: its infinitive, imperative or polite imperative.
bool IsSameVerb(std::wstring_view typed, std::wstring_view configured);

// The Damerau-Levenshtein distance (adjacent transpositions, each substring edited once), or limit + 1 once it
// is known to exceed the limit.
int EditDistance(std::wstring_view left, std::wstring_view right, int limit);

// The most edits a typed word may differ by from a configured word of the given length.
int AllowedEdits(size_t length);

} // namespace malvory
