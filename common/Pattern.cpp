#include "common/Pattern.h"

#include <boost/regex.hpp>

#include <cwctype>
#include <optional>

namespace malvory {

namespace {

// Case-insensitive matching folds Cyrillic itself: some C runtimes' towlower maps ASCII alone in the "C" locale.
class FoldingTraits : public boost::regex_traits<wchar_t> {
public:
    wchar_t translate_nocase(wchar_t character) const
    {
        if (character >= 0x0410 && character <= 0x042F) // А-Я
            return static_cast<wchar_t>(character + 0x20);
        if (character >= 0x0400 && character <= 0x040F) // Ѐ-Џ, Ё among them
            return static_cast<wchar_t>(character + 0x50);
        return static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(character)));
    }
    // The matcher folds through this one; the base's would not reach the fold above.
    wchar_t translate(wchar_t character, bool ignoreCase) const
    {
        return ignoreCase ? translate_nocase(character) : character;
    }
    using boost::regex_traits<wchar_t>::translate;
};

using Regex = boost::basic_regex<wchar_t, FoldingTraits>;

} // namespace

struct CachedPattern::Compiled {
    std::wstring text;
    std::optional<Regex> regex;
    bool ready = false;
};

CachedPattern::CachedPattern() : m_compiled(std::make_unique<Compiled>()) {}
CachedPattern::~CachedPattern() = default;

bool CachedPattern::MatchWhole(const std::wstring& pattern, const std::wstring& subject,
                               std::vector<std::wstring>* groups)
{
    if (!m_compiled->ready || m_compiled->text != pattern) {
        m_compiled->text = pattern;
        m_compiled->ready = true;
        try {
            m_compiled->regex.emplace(pattern, Regex::perl);
        } catch (const std::exception&) {
            m_compiled->regex.reset();
        }
    }
    if (!m_compiled->regex)
        return false;
    try {
        boost::wsmatch match;
        if (!boost::regex_match(subject, match, *m_compiled->regex))
            return false;
        if (groups) {
            groups->clear();
            for (const auto& group : match)
                groups->push_back(group.str());
        }
        return true;
    } catch (const std::exception&) {
        // Boost gives up on runaway backtracking by throwing; such a line is simply no match.
        return false;
    }
}

} // namespace malvory
