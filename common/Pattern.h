#pragma once

#include <memory>
#include <string>
#include <vector>

namespace malvory {

// A Perl-syntax pattern compiled once and reused while its text stays the same. A text that is not a valid
// pattern, or a match too complex to finish, matches nothing. Not for concurrent use.
class CachedPattern {
public:
    CachedPattern();
    ~CachedPattern();
    CachedPattern(const CachedPattern&) = delete;
    CachedPattern& operator=(const CachedPattern&) = delete;

    // Whether the whole subject matches; on a match fills `groups` (group 0 first) when given.
    bool MatchWhole(const std::wstring& pattern, const std::wstring& subject,
                    std::vector<std::wstring>* groups = nullptr);

private:
    struct Compiled;
    std::unique_ptr<Compiled> m_compiled;
};

} // namespace malvory
