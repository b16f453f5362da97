/*
 * Resolves a typed line that ran as nothing into one configured command line by trying wider and
 * wider ways of reading it. NormaliseLine and LayoutConversions turn the raw line into base lines.
 * UnderstandingIndex is built from a Vocabulary: it keeps the run, stop and search verbs with
 * their infinitive forms, and the run and stop phrases as normalised words and stems. Understand
 * passes each base line through four tiers in order, and each tier only offers lines that the
 * caller's runsExactly accepts. The index records the table generations and verb text it was built
 * from, so IsCurrent can tell when it must be rebuilt.
 */
#include "interpreter/Understanding.h"

#include "common/Text.h"
#include "config/Vocabulary.h"
#include "interpreter/UnderstandingTables.h"

#include <algorithm>
#include <optional>

namespace malvory {

namespace {

constexpr wchar_t kSmallYo = L'ё';
constexpr wchar_t kCapitalYo = L'Ё';

// The form that words are compared in: «ё» is written as «е» as often as not.
std::wstring MatchForm(std::wstring_view text)
{
    std::wstring form(text);
    for (auto& character : form) {
        // Both cases become the small «е», so two words compare equal only when their case was
        // already folded the same way.
        if (character == kSmallYo || character == kCapitalYo)
            character = L'е';
    }
    return form;
}

bool IsLetter(wchar_t character)
{
    // A character is a letter when folding changes it (a capital), when it is small Cyrillic in
    // 0x0430–0x045F (which includes «ё»), or when it is a small Latin letter.
    return character != FoldCharacter(character) || (character >= 0x0430 && character <= 0x045F) ||
           (character >= L'a' && character <= L'z');
}

std::vector<std::wstring> SplitWords(std::wstring_view text)
{
    std::vector<std::wstring> words;
    size_t position = 0;
    // Runs of white space at the start, the end or between words produce no empty words, so text
    // that is empty or only spaces gives an empty vector.
    while (position < text.size()) {
        while (position < text.size() && IsWhiteSpace(text[position]))
            ++position;
        size_t end = position;
        while (end < text.size() && !IsWhiteSpace(text[end]))
            ++end;
        if (end > position)
            words.emplace_back(text.substr(position, end - position));
        position = end;
    }
    return words;
}

std::wstring JoinWords(const std::vector<std::wstring>& words, size_t from = 0)
{
    std::wstring joined;
    // When from is at or past the end, the result is an empty string.
    for (size_t i = from; i < words.size(); ++i) {
        if (i > from)
            joined += L' ';
        joined += words[i];
    }
    return joined;
}

std::wstring_view TrimPunctuation(std::wstring_view word)
{
    // Only the edges are cut, so punctuation inside a word stays. A word made only of punctuation
    // becomes empty, and callers drop it.
    while (!word.empty() && kEdgePunctuation.find(word.front()) != std::wstring_view::npos)
        word.remove_prefix(1);
    while (!word.empty() && kEdgePunctuation.find(word.back()) != std::wstring_view::npos)
        word.remove_suffix(1);
    return word;
}

// The politeness phrase that starts at words[at]; its length in words, 0 when none does.
size_t PolitenessAt(const std::vector<std::wstring>& words, size_t at)
{
    size_t longest = 0;
    for (std::wstring_view phrase : PolitenessPhrases()) {
        size_t count = 0;
        size_t position = 0;
        bool matches = true;
        // Each phrase word is compared in turn with the typed word at the same offset, and a
        // phrase that runs past the end of the line fails. With «будь добр открой» at 0, «будь
        // добр» matches and gives 2.
        while (matches && position < phrase.size()) {
            const size_t space = phrase.find(L' ', position);
            const std::wstring_view word =
                phrase.substr(position, space == std::wstring_view::npos ? std::wstring_view::npos : space - position);
            matches = at + count < words.size() && MatchForm(words[at + count]) == word;
            ++count;
            position = space == std::wstring_view::npos ? phrase.size() : space + 1;
        }
        if (matches)
            longest = std::max(longest, count);
    }
    return longest;
}

// The word itself and the infinitives that it is the imperative or polite imperative of.
std::vector<std::wstring> VerbForms(std::wstring_view word)
{
    std::vector<std::wstring> forms{MatchForm(word)};
    // A stem of at least two letters stays: «ти» is not the imperative of a verb «тить».
    constexpr size_t kShortestStem = 2;
    // The polite ending is stripped only when at least three letters remain: a two-letter stem
    // plus an ending of at least one letter.
    if (forms[0].ends_with(kPoliteEnding) && forms[0].size() >= kPoliteEnding.size() + kShortestStem + 1)
        forms.push_back(forms[0].substr(0, forms[0].size() - kPoliteEnding.size()));
    // Only the word and its stripped polite form are tried against the endings, never the
    // infinitives added in the loop. «открой» ends in «ой» with the four-letter stem «откр», so it
    // adds «открыть».
    const size_t imperatives = forms.size();
    for (size_t i = 0; i < imperatives; ++i) {
        for (const VerbEnding& ending : VerbEndings()) {
            // form is read again after each push_back, because appending can reallocate forms.
            const std::wstring& form = forms[i];
            // Several endings can fit one word: «запусти» yields «запустить», «запустеть» and
            // «запустуть». The wrong ones do no harm, since a match needs a form shared with a
            // configured verb.
            if (form.ends_with(ending.imperative) && form.size() >= ending.imperative.size() + kShortestStem)
                forms.push_back(form.substr(0, form.size() - ending.imperative.size()) +
                                std::wstring(ending.infinitive));
        }
    }
    return forms;
}

bool ShareForm(const std::vector<std::wstring>& left, const std::vector<std::wstring>& right)
{
    // True as soon as any form of one list appears in the other.
    for (const auto& form : left) {
        if (std::find(right.begin(), right.end(), form) != right.end())
            return true;
    }
    return false;
}

std::pair<std::wstring, std::wstring> SplitVerb(const std::wstring& line)
{
    // The split is at the first space, so a line without one is all verb with an empty rest.
    const size_t space = line.find(L' ');
    if (space == std::wstring::npos)
        return {line, std::wstring()};
    return {line.substr(0, space), line.substr(space + 1)};
}

void AddUnique(std::vector<std::wstring>& lines, std::wstring line)
{
    // Empty lines and repeats are skipped, and the first-seen order is kept.
    if (!line.empty() && std::find(lines.begin(), lines.end(), line) == lines.end())
        lines.push_back(std::move(line));
}

} // namespace

std::wstring NormaliseLine(std::wstring_view line)
{
    std::vector<std::wstring> words;
    for (auto& word : SplitWords(FoldCase(line))) {
        std::wstring_view trimmed = TrimPunctuation(word);
        // The particle is cut only when something is left in front of it, and the word is trimmed
        // again so punctuation left before the particle goes too.
        if (trimmed.ends_with(kVerbParticle) && trimmed.size() > kVerbParticle.size())
            trimmed = TrimPunctuation(trimmed.substr(0, trimmed.size() - kVerbParticle.size()));
        if (!trimmed.empty())
            words.emplace_back(trimmed);
    }
    std::vector<std::wstring> kept;
    for (size_t i = 0; i < words.size();) {
        // Politeness phrases are dropped anywhere in the line, not only at its start: «открой мне
        // браузер» becomes «открой браузер».
        if (const size_t polite = PolitenessAt(words, i)) {
            i += polite;
            continue;
        }
        kept.push_back(words[i++]);
    }
    return JoinWords(kept);
}

std::vector<std::wstring> LayoutConversions(std::wstring_view line)
{
    std::vector<std::wstring> conversions;
    // Each layout gives up to two lines. toLocal maps every character found among the Latin keys,
    // punctuation included. Where a character occurs twice in a row, its first position decides.
    for (const KeyboardLayout& layout : KeyboardLayouts()) {
        std::wstring toLocal(line);
        std::wstring toLatin(line);
        for (auto& character : toLocal) {
            const size_t at = layout.latin.find(character);
            if (at != std::wstring_view::npos)
                character = layout.local[at];
        }
        // Back to Latin only the local letters: punctuation typed in the local layout was meant as it stands.
        for (auto& character : toLatin) {
            const size_t at = layout.local.find(character);
            if (at != std::wstring_view::npos && IsLetter(character))
                character = layout.latin[at];
        }
        // Only conversions that change the line are kept, so a line with no mappable characters
        // gives none.
        if (toLocal != line)
            AddUnique(conversions, std::move(toLocal));
        if (toLatin != line)
            AddUnique(conversions, std::move(toLatin));
    }
    return conversions;
}

bool IsSameVerb(std::wstring_view typed, std::wstring_view configured)
{
    return ShareForm(VerbForms(typed), VerbForms(configured));
}

int EditDistance(std::wstring_view left, std::wstring_view right, int limit)
{
    const int tooFar = limit + 1;
    const auto difference = static_cast<int>(left.size()) - static_cast<int>(right.size());
    // A length difference beyond the limit needs at least that many edits: «кот» against «котенок»
    // with limit 2 differs by 4 and returns 3 at once.
    if (difference > limit || -difference > limit)
        return tooFar;
    // Three rows of the optimal-string-alignment table; words longer than this are not typos of a phrase.
    constexpr size_t kLongest = 64;
    // The check keeps every index within the kLongest + 1 cells of each row. Longer words count
    // only when they are equal.
    if (left.size() >= kLongest || right.size() >= kLongest)
        return left == right ? 0 : tooFar;
    std::array<int, kLongest + 1> beforeLast{};
    std::array<int, kLongest + 1> last{};
    std::array<int, kLongest + 1> current{};
    for (size_t j = 0; j <= right.size(); ++j)
        last[j] = static_cast<int>(j);
    for (size_t i = 1; i <= left.size(); ++i) {
        current[0] = static_cast<int>(i);
        int rowBest = current[0];
        for (size_t j = 1; j <= right.size(); ++j) {
            const int cost = left[i - 1] == right[j - 1] ? 0 : 1;
            int value = std::min({last[j] + 1, current[j - 1] + 1, last[j - 1] + cost});
            // An adjacent swap costs one edit: «бразуер» against «браузер» gives 1.
            if (i > 1 && j > 1 && left[i - 1] == right[j - 2] && left[i - 2] == right[j - 1])
                value = std::min(value, beforeLast[j - 2] + 1);
            current[j] = value;
            rowBest = std::min(rowBest, value);
        }
        // Once every cell of a row is over the limit, the function gives up with limit + 1.
        if (rowBest > limit)
            return tooFar;
        beforeLast = last;
        last = current;
    }
    // The result is capped at limit + 1, so callers only need to test it against the limit.
    return std::min(last[right.size()], tooFar);
}

int AllowedEdits(size_t length)
{
    // One edit of a word of one or two letters is another word as often as a typo.
    if (length <= 2)
        return 0;
    // For example, lengths 1–2 allow 0 edits, 3–5 allow 1, and 6 or more allow 2. Callers pass the
    // shorter of the two lengths.
    return length <= 5 ? 1 : 2;
}

UnderstandingIndex::UnderstandingIndex(const Vocabulary& vocabulary)
{
    // The raw lists are kept for IsCurrent. Their order, run, stop and search, matches VerbClass,
    // and so do the indexes of m_verbs.
    m_verbLists = {vocabulary.runVerbs, vocabulary.stopVerbs, vocabulary.searchVerbs};
    for (size_t list = 0; list < m_verbLists.size(); ++list) {
        for (const auto& item : Split(m_verbLists[list], L'|')) {
            const std::wstring verb = Trim(item);
            if (!verb.empty())
                m_verbs[list].push_back(Verb{verb, MatchForm(verb), VerbForms(verb)});
        }
    }
    // m_phrases holds only run and stop, at the same indexes as VerbClass::Run and
    // VerbClass::Stop.
    const std::array<const AliasTable*, 2> tables{&vocabulary.runTargets, &vocabulary.stopTargets};
    for (size_t table = 0; table < tables.size(); ++table) {
        m_generations[table] = tables[table]->Generation();
        Phrases& phrases = m_phrases[table];
        tables[table]->VisitAll([&](std::wstring_view key, std::wstring_view target) {
            // A key is normalised, then written in match form and split into words. A key that
            // normalises to nothing is skipped.
            Phrase phrase{std::wstring(key), std::wstring(target), SplitWords(MatchForm(NormaliseLine(key))), {}};
            if (phrase.words.empty())
                return true;
            for (const auto& word : phrase.words)
                phrase.stems.push_back(m_stemmer.Stem(word));
            const auto index = static_cast<std::uint32_t>(phrases.entries.size());
            // Different keys can share one joined form, so each map entry lists every matching
            // index into entries.
            phrases.byWords[JoinWords(phrase.words)].push_back(index);
            phrases.byStems[JoinWords(phrase.stems)].push_back(index);
            phrases.entries.push_back(std::move(phrase));
            return true;
        });
    }
}

bool UnderstandingIndex::IsCurrent(const Vocabulary& vocabulary) const
{
    // Tables are compared by their generation counters, and verb lists by their text.
    return m_generations[0] == vocabulary.runTargets.Generation() &&
           m_generations[1] == vocabulary.stopTargets.Generation() && m_verbLists[0] == vocabulary.runVerbs &&
           m_verbLists[1] == vocabulary.stopVerbs && m_verbLists[2] == vocabulary.searchVerbs;
}

std::wstring UnderstandingIndex::StemPhrase(const std::vector<std::wstring>& words)
{
    std::vector<std::wstring> stems;
    stems.reserve(words.size());
    for (const auto& word : words)
        stems.push_back(m_stemmer.Stem(word));
    return JoinWords(stems);
}

void UnderstandingIndex::AddCandidate(std::vector<Candidate>& candidates, std::wstring phrase, std::wstring identity)
{
    // Two phrases for one target are one candidate: «браузер» and «browser» start the same program.
    for (const auto& candidate : candidates) {
        // Only the first phrase for an identity is kept.
        if (candidate.identity == identity)
            return;
    }
    candidates.push_back({std::move(phrase), std::move(identity)});
}

void UnderstandingIndex::AddCandidates(const std::wstring& base, Match match, const RunsExactly& runsExactly,
                                       std::vector<Candidate>& candidates)
{
    // In the word tier, a base that runs as it stands is its own candidate, and no verb lookup is
    // needed.
    if (match == Match::Words && runsExactly(base)) {
        AddCandidate(candidates, base, L"=" + base);
        return;
    }
    const auto [verbWord, rest] = SplitVerb(base);
    if (rest.empty())
        return;
    const std::vector<std::wstring> typedForms = VerbForms(verbWord);
    const std::wstring typedVerb = MatchForm(verbWord);
    const std::vector<std::wstring> restWords = SplitWords(MatchForm(rest));
    for (size_t list = 0; list < m_verbs.size(); ++list) {
        // Only the first verb in each list that fits is used: the same match form in the word
        // tier, any shared form in the forms tier.
        const auto verb = std::find_if(m_verbs[list].begin(), m_verbs[list].end(), [&](const Verb& configured) {
            return match == Match::Words ? configured.matchForm == typedVerb : ShareForm(typedForms, configured.forms);
        });
        if (verb == m_verbs[list].end())
            continue;
        // Search is handled before m_phrases is indexed, since m_phrases has no entry for the
        // search list.
        if (list == static_cast<size_t>(VerbClass::Search)) {
            // Search words are never changed.
            std::wstring phrase = verb->text + L" " + rest;
            if (runsExactly(phrase))
                AddCandidate(candidates, std::move(phrase), L"search\n" + rest);
            continue;
        }
        const Phrases& phrases = m_phrases[list];
        const auto& map = match == Match::Words ? phrases.byWords : phrases.byStems;
        // The word tier looks up the exact normalised words, and the forms tier looks up their
        // stems.
        const auto found = map.find(match == Match::Words ? JoinWords(restWords) : StemPhrase(restWords));
        if (found == map.end())
            continue;
        for (const std::uint32_t index : found->second) {
            const Phrase& phrase = phrases.entries[index];
            std::wstring line = verb->text + L" " + phrase.key;
            if (runsExactly(line))
                AddCandidate(candidates, std::move(line), std::to_wstring(list) + L"\n" + phrase.target);
        }
    }
}

void UnderstandingIndex::AddGuesses(const std::wstring& base, const RunsExactly& runsExactly,
                                    std::vector<Candidate>& candidates)
{
    const auto [verbWord, rest] = SplitVerb(base);
    if (rest.empty())
        return;
    const std::wstring typedVerb = MatchForm(verbWord);
    const std::vector<std::wstring> typedForms = VerbForms(verbWord);
    // Only run phrases are guessed: a stop command is never offered on a guess.
    const auto& verbs = m_verbs[static_cast<size_t>(VerbClass::Run)];
    // The verb may be a typo too: it fits by a shared form, or by an edit distance within the
    // allowance for the shorter of the two words.
    const auto verb = std::find_if(verbs.begin(), verbs.end(), [&](const Verb& configured) {
        return ShareForm(typedForms, configured.forms) ||
               EditDistance(typedVerb, configured.matchForm,
                            AllowedEdits(std::min(typedVerb.size(), configured.matchForm.size()))) <=
                   AllowedEdits(std::min(typedVerb.size(), configured.matchForm.size()));
    });
    if (verb == verbs.end())
        return;
    const std::vector<std::wstring> words = SplitWords(MatchForm(rest));
    std::vector<std::wstring> stems;
    for (const auto& word : words)
        stems.push_back(m_stemmer.Stem(word));
    const auto near = [](const std::wstring& typed, const std::wstring& configured) {
        const int allowed = AllowedEdits(std::min(typed.size(), configured.size()));
        return EditDistance(typed, configured, allowed) <= allowed;
    };
    const Phrases& phrases = m_phrases[static_cast<size_t>(VerbClass::Run)];
    for (const Phrase& phrase : phrases.entries) {
        // Only phrases with the same number of words are compared, each word by its position. A
        // word fits by its own distance or by its stem's.
        if (phrase.words.size() != words.size())
            continue;
        bool close = true;
        for (size_t i = 0; close && i < words.size(); ++i)
            close = near(words[i], phrase.words[i]) || near(stems[i], phrase.stems[i]);
        if (!close)
            continue;
        std::wstring line = verb->text + L" " + phrase.key;
        if (runsExactly(line))
            AddCandidate(candidates, std::move(line), L"0\n" + phrase.target);
        // Two candidates already make the tier ambiguous, so the search stops there.
        if (candidates.size() > 1)
            return;
    }
}

Understood UnderstandingIndex::Understand(std::wstring_view line, const RunsExactly& runsExactly)
{
    const std::wstring folded = FoldCase(TrimView(line));
    std::vector<std::wstring> normalised;
    // normalised holds the single normalised line. converted holds the layout conversions whose
    // normalised form is different from it.
    AddUnique(normalised, NormaliseLine(folded));
    std::vector<std::wstring> converted;
    for (const auto& conversion : LayoutConversions(folded)) {
        std::wstring base = NormaliseLine(conversion);
        if (std::find(normalised.begin(), normalised.end(), base) == normalised.end())
            AddUnique(converted, std::move(base));
    }
    std::vector<std::wstring> everyBase = normalised;
    everyBase.insert(everyBase.end(), converted.begin(), converted.end());

    std::vector<Candidate> candidates;
    // No candidate lets the next tier run. More than one returns Nothing with tier 0. Exactly one
    // decides. Since a tier returns as soon as it has any candidate, each later tier starts with
    // an empty list.
    const auto decide = [&](int tier, Understood::Kind kind) -> std::optional<Understood> {
        if (candidates.empty())
            return std::nullopt;
        if (candidates.size() > 1)
            return Understood{};
        return Understood{kind, candidates.front().phrase, tier};
    };
    for (const auto& base : normalised)
        AddCandidates(base, Match::Words, runsExactly, candidates);
    if (auto decided = decide(1, Understood::Kind::Resolved))
        return *decided;
    for (const auto& base : converted)
        AddCandidates(base, Match::Words, runsExactly, candidates);
    if (auto decided = decide(2, Understood::Kind::Resolved))
        return *decided;
    for (const auto& base : everyBase)
        AddCandidates(base, Match::Forms, runsExactly, candidates);
    if (auto decided = decide(3, Understood::Kind::Resolved))
        return *decided;
    // Only when the exact and word-form tiers found nothing are typos tried, and their result is
    // only ever a guess.
    for (const auto& base : everyBase)
        AddGuesses(base, runsExactly, candidates);
    if (auto decided = decide(4, Understood::Kind::Guess))
        return *decided;
    return Understood{};
}

} // namespace malvory
