#include "common/Pattern.h"

#include <boost/regex.hpp>

#include <optional>

namespace malvory {

struct CachedPattern::Compiled {
    std::wstring text;
    std::optional<boost::wregex> regex;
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
            m_compiled->regex.emplace(pattern, boost::regex::perl);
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
