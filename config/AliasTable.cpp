#include "config/AliasTable.h"

#include <utility>

namespace malvory {

bool AliasTable::Insert(const std::wstring& phrase, const std::wstring& target)
{
    std::lock_guard lock(m_mutex);
    return m_entries.try_emplace(phrase, target).second;
}

std::optional<std::wstring> AliasTable::Lookup(std::wstring_view phrase) const
{
    std::lock_guard lock(m_mutex);
    auto found = m_entries.find(phrase);
    if (found == m_entries.end())
        return std::nullopt;
    return found->second;
}

void AliasTable::Replace(Map entries)
{
    {
        std::lock_guard lock(m_mutex);
        m_entries.swap(entries);
    }
    // The old entries are freed here, outside the lock.
}

AliasTable::Map AliasTable::TakeEntries()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_entries, Map());
}

size_t AliasTable::Size() const
{
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

void AliasTable::VisitPrefix(std::wstring_view prefix, const std::function<bool(const std::wstring&)>& visit) const
{
    std::lock_guard lock(m_mutex);
    // Keys that begin with the prefix form one contiguous range starting at its lower bound.
    for (auto it = m_entries.lower_bound(prefix); it != m_entries.end(); ++it) {
        if (it->first.size() < prefix.size() || std::wstring_view(it->first).substr(0, prefix.size()) != prefix)
            break;
        if (!visit(it->first))
            break;
    }
}

void AliasTable::VisitAll(const std::function<bool(const std::wstring&, const std::wstring&)>& visit) const
{
    std::lock_guard lock(m_mutex);
    for (const auto& [key, target] : m_entries) {
        if (!visit(key, target))
            break;
    }
}

} // namespace malvory
