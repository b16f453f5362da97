#include "speech/RecognitionPrompt.h"

#include "common/Text.h"
#include "config/Vocabulary.h"

#include <set>
#include <string_view>

namespace malvory {

namespace {

constexpr std::wstring_view kSeparator = L", ";

// Characters rather than code units: the second half of a UTF-16 surrogate pair is not counted.
std::size_t CharacterCount(std::wstring_view text)
{
    std::size_t count = 0;
    for (const wchar_t unit : text)
        count += (static_cast<std::uint32_t>(unit) & 0xFFFFFC00u) == 0xDC00u ? 0 : 1;
    return count;
}

class PromptBuilder {
public:
    explicit PromptBuilder(std::size_t maxCharacters) : m_left(maxCharacters) {}

    void Add(std::wstring_view phrase)
    {
        const std::wstring_view words = TrimView(phrase);
        if (words.empty() || !m_seen.emplace(words).second)
            return;
        const std::size_t cost = CharacterCount(words) + (m_prompt.empty() ? 0 : kSeparator.size());
        // A phrase that does not fit is left out whole; a shorter one after it may still fit.
        if (cost > m_left)
            return;
        if (!m_prompt.empty())
            m_prompt += kSeparator;
        m_prompt += words;
        m_left -= cost;
    }
    // Whether not even one more letter would fit.
    bool Full() const { return m_left <= kSeparator.size(); }
    std::wstring Take() { return std::move(m_prompt); }

private:
    std::wstring m_prompt;
    std::set<std::wstring, std::less<>> m_seen;
    std::size_t m_left;
};

} // namespace

std::wstring RecognitionPrompt(const Vocabulary& vocabulary, std::size_t maxCharacters)
{
    PromptBuilder builder(maxCharacters);
    for (const std::wstring* verbs : {&vocabulary.runVerbs, &vocabulary.searchVerbs, &vocabulary.stopVerbs}) {
        for (const std::wstring& verb : Split(*verbs, L'|'))
            builder.Add(verb);
    }
    for (const AliasTable* table : {&vocabulary.runTargets, &vocabulary.searchTargets, &vocabulary.stopTargets}) {
        // Ten thousand phrases are not walked once the prompt is full.
        table->VisitAll([&builder](std::wstring_view key, std::wstring_view) {
            builder.Add(key);
            return !builder.Full();
        });
    }
    return builder.Take();
}

} // namespace malvory
