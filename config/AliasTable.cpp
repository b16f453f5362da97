#include "config/AliasTable.h"

#include <algorithm>
#include <utility>

namespace malvory {

namespace {

std::uint32_t Append(std::vector<wchar_t>& text, std::wstring_view part)
{
    const auto at = static_cast<std::uint32_t>(text.size());
    text.insert(text.end(), part.begin(), part.end());
    return at;
}

// With 16-bit units the text is UTF-16 already and its plain order is the one wanted.
template <typename Char> bool BeyondBmp(std::basic_string_view<Char> text)
{
    if constexpr (sizeof(Char) > 2)
        return std::any_of(text.begin(), text.end(), [](Char c) { return c > 0xFFFF; });
    else
        return false;
}

} // namespace

void AliasTable::Builder::Add(std::wstring_view phrase, std::wstring_view target)
{
    Entry entry;
    entry.keyLength = static_cast<std::uint32_t>(phrase.size());
    entry.targetLength = static_cast<std::uint32_t>(target.size());
    entry.key = Append(m_storage.text, phrase);
    m_beyondBmp = m_beyondBmp || BeyondBmp(phrase);
    const std::wstring_view last(m_storage.text.data() + m_lastTarget, m_lastTargetLength);
    if (!m_storage.entries.empty() && target == last) {
        entry.target = m_lastTarget;
    } else {
        entry.target = Append(m_storage.text, target);
        m_lastTarget = entry.target;
        m_lastTargetLength = entry.targetLength;
    }
    m_storage.entries.push_back(entry);
}

AliasTable::Storage AliasTable::Builder::Finish()
{
    std::vector<wchar_t>& text = m_storage.text;
    std::vector<Entry>& entries = m_storage.entries;
    const auto key = [&text](const Entry& entry) {
        return std::wstring_view(text.data() + entry.key, entry.keyLength);
    };
    // A stable sort keeps the definitions of one phrase in file order, so the first is the one kept. Below
    // U+10000 the order of UTF-16 units is that of the characters, which the library compares fastest.
    if (m_beyondBmp)
        std::stable_sort(entries.begin(), entries.end(),
                         [&](const Entry& a, const Entry& b) { return Utf16Less()(key(a), key(b)); });
    else
        std::stable_sort(entries.begin(), entries.end(),
                         [&](const Entry& a, const Entry& b) { return key(a) < key(b); });
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [&](const Entry& a, const Entry& b) { return key(a) == key(b); }),
                  entries.end());
    text.shrink_to_fit();
    entries.shrink_to_fit();
    m_lastTarget = m_lastTargetLength = 0;
    m_beyondBmp = false;
    return std::exchange(m_storage, Storage());
}

std::vector<AliasTable::Entry>::const_iterator AliasTable::LowerBound(std::wstring_view phrase) const
{
    return std::lower_bound(
        m_storage.entries.begin(), m_storage.entries.end(), phrase,
        [this](const Entry& entry, std::wstring_view wanted) { return Utf16Less()(Key(entry), wanted); });
}

bool AliasTable::Insert(std::wstring_view phrase, std::wstring_view target)
{
    std::lock_guard lock(m_mutex);
    const auto at = LowerBound(phrase);
    if (at != m_storage.entries.end() && Key(*at) == phrase)
        return false;
    const auto index = at - m_storage.entries.begin();
    std::vector<wchar_t>& text = m_storage.text;
    std::vector<Entry>& entries = m_storage.entries;
    // Learned commands come one at a time: grow by an eighth, not by the whole table again.
    text.reserve(std::max(text.size() + phrase.size() + target.size(), text.size() + text.size() / 8));
    entries.reserve(std::max(entries.size() + 1, entries.size() + entries.size() / 8));
    Entry entry;
    entry.keyLength = static_cast<std::uint32_t>(phrase.size());
    entry.targetLength = static_cast<std::uint32_t>(target.size());
    entry.key = Append(text, phrase);
    entry.target = Append(text, target);
    entries.insert(entries.begin() + index, entry);
    return true;
}

std::optional<std::wstring> AliasTable::Lookup(std::wstring_view phrase) const
{
    std::lock_guard lock(m_mutex);
    const auto at = LowerBound(phrase);
    if (at == m_storage.entries.end() || Key(*at) != phrase)
        return std::nullopt;
    return std::wstring(Target(*at));
}

void AliasTable::Replace(Storage storage)
{
    {
        std::lock_guard lock(m_mutex);
        std::swap(m_storage, storage);
    }
    // The old entries are freed here, outside the lock.
}

size_t AliasTable::Size() const
{
    std::lock_guard lock(m_mutex);
    return m_storage.entries.size();
}

void AliasTable::VisitPrefix(std::wstring_view prefix,
                             const std::function<bool(std::wstring_view)>& visit) const
{
    std::lock_guard lock(m_mutex);
    // Keys that begin with the prefix form one contiguous range starting at its lower bound.
    for (auto it = LowerBound(prefix); it != m_storage.entries.end(); ++it) {
        const std::wstring_view key = Key(*it);
        if (!key.starts_with(prefix) || !visit(key))
            break;
    }
}

void AliasTable::VisitAll(const std::function<bool(std::wstring_view, std::wstring_view)>& visit) const
{
    std::lock_guard lock(m_mutex);
    for (const auto& entry : m_storage.entries) {
        if (!visit(Key(entry), Target(entry)))
            break;
    }
}

} // namespace malvory
