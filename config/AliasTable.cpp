#include "config/AliasTable.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

namespace malvory {

namespace {

// A key's unit as its rank in UTF-16 order, 0 past the end; 21 bits. With 32-bit units a character above
// U+FFFF is one unit, which UTF-16 writes as a pair (0xD800-0xDFFF), before U+E000-U+FFFF.
std::uint64_t UnitRank(std::wstring_view key, size_t at)
{
    if (at >= key.size())
        return 0;
    const auto unit = static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<wchar_t>>(key[at]));
    if (unit < 0xE000)
        return unit + 1;
    if (unit >= 0x10000)
        return unit - 0x10000 + 0xE001;
    return unit - 0xE000 + 0x10E001;
}

constexpr size_t kUnitsPerWord = 3;

// Three units from `depth` on in one word that orders as they do.
std::uint64_t RankWord(std::wstring_view key, size_t depth)
{
    return UnitRank(key, depth) << 42 | UnitRank(key, depth + 1) << 21 | UnitRank(key, depth + 2);
}

// Orders by key in UTF-16 order and keeps the first added of equal keys. A three-way radix quicksort on three
// units at a time: keys share long prefixes ("программа1", "программа2", ...), and it reads each stretch of a
// shared prefix once per partition, from a word cached beside the entry's index, instead of once per comparison
// from the text. An explicit stack keeps a hostile configuration from exhausting the real one.
void SortUniqueEntries(const AliasTable::TextBlock& text, std::vector<AliasTable::Entry>& entries)
{
    using Entry = AliasTable::Entry;
    // An empty vector's data() may be null, and no offset may be added to a null pointer.
    if (entries.empty())
        return;
    // Sixteen bytes: the partitions move these, not the entries.
    struct Item {
        std::uint64_t word;
        std::uint32_t index;
    };
    const auto key = [&](const Item& item) {
        const Entry& entry = entries[item.index];
        return std::wstring_view(text.data() + entry.key, entry.keyLength);
    };
    std::vector<Item> items(entries.size());
    for (std::uint32_t i = 0; i < items.size(); ++i) {
        items[i].index = i;
        items[i].word = RankWord(key(items[i]), 0);
    }

    // Past the cached word the keys are compared unit by unit; only short ranges get there.
    const auto lessFrom = [&key](const Item& a, const Item& b, size_t depth) {
        if (a.word != b.word)
            return a.word < b.word;
        const std::wstring_view left = key(a);
        const std::wstring_view right = key(b);
        for (size_t at = depth + kUnitsPerWord;; ++at) {
            const std::uint64_t l = UnitRank(left, at);
            const std::uint64_t r = UnitRank(right, at);
            if (l != r)
                return l < r;
            if (l == 0)
                return a.index < b.index;
        }
    };
    struct Range {
        Item* first;
        Item* last;
        size_t depth;
    };
    std::vector<Range> pending{{items.data(), items.data() + items.size(), 0}};
    while (!pending.empty()) {
        const auto [first, last, depth] = pending.back();
        pending.pop_back();
        if (last - first < 2)
            continue; // first + 1 would point past an empty range's end
        if (last - first < 12) {
            for (Item* i = first + 1; i < last; ++i) {
                const Item moving = *i;
                Item* j = i;
                for (; j > first && lessFrom(moving, *(j - 1), depth); --j)
                    *j = *(j - 1);
                *j = moving;
            }
            continue;
        }
        const std::uint64_t a = first[0].word;
        const std::uint64_t b = first[(last - first) / 2].word;
        const std::uint64_t c = last[-1].word;
        const std::uint64_t pivot = std::max(std::min(a, b), std::min(std::max(a, b), c));
        // [first, lower) below the pivot, [lower, i) equal to it, [upper, last) above it.
        Item* lower = first;
        Item* upper = last;
        for (Item* i = first; i < upper;) {
            if (i->word < pivot) {
                if (lower != i)
                    std::swap(*lower, *i);
                ++lower;
                ++i;
            } else if (i->word > pivot) {
                std::swap(*i, *--upper);
            } else {
                ++i;
            }
        }
        pending.push_back({first, lower, depth});
        pending.push_back({upper, last, depth});
        // A word that ends in a zero rank holds the end of the key: the keys of the range are equal.
        if ((pivot & 0x1FFFFF) == 0) {
            std::sort(lower, upper, [](const Item& x, const Item& y) { return x.index < y.index; });
        } else {
            for (Item* i = lower; i < upper; ++i)
                i->word = RankWord(key(*i), depth + kUnitsPerWord);
            pending.push_back({lower, upper, depth + kUnitsPerWord});
        }
    }
    // Of the definitions of one phrase, now side by side, the first is kept.
    std::vector<Entry> sorted;
    sorted.reserve(entries.size());
    for (size_t i = 0; i < items.size(); ++i) {
        if (i == 0 || key(items[i]) != key(items[i - 1]))
            sorted.push_back(entries[items[i].index]);
    }
    entries = std::move(sorted);
}

} // namespace

AliasTable::TextBlock::~TextBlock()
{
    std::free(m_data);
}

void AliasTable::TextBlock::Swap(TextBlock& other) noexcept
{
    std::swap(m_data, other.m_data);
    std::swap(m_size, other.m_size);
    std::swap(m_capacity, other.m_capacity);
}

void AliasTable::TextBlock::Resize(size_t capacity)
{
    if (capacity == 0) {
        std::free(m_data);
        m_data = nullptr;
        m_capacity = 0;
        return;
    }
    auto* grown = static_cast<wchar_t*>(std::realloc(m_data, capacity * sizeof(wchar_t)));
    if (!grown)
        throw std::bad_alloc();
    m_data = grown;
    m_capacity = capacity;
}

void AliasTable::TextBlock::Reserve(size_t extra)
{
    if (m_capacity - m_size < extra)
        Resize(std::max(m_size + extra, m_capacity + m_capacity / 8));
}

std::uint32_t AliasTable::TextBlock::Append(std::wstring_view part)
{
    if (m_capacity - m_size < part.size())
        Resize(std::max({m_size + part.size(), m_capacity * 2, size_t{256}}));
    const auto at = static_cast<std::uint32_t>(m_size);
    std::copy(part.begin(), part.end(), m_data + m_size);
    m_size += part.size();
    return at;
}

void AliasTable::TextBlock::ShrinkToFit()
{
    if (m_size < m_capacity)
        Resize(m_size);
}

void AliasTable::Builder::Add(std::wstring_view phrase, std::wstring_view target)
{
    Entry entry;
    entry.keyLength = static_cast<std::uint32_t>(phrase.size());
    entry.targetLength = static_cast<std::uint32_t>(target.size());
    entry.key = m_storage.text.Append(phrase);
    const std::wstring_view last(m_storage.text.data() + m_lastTarget, m_lastTargetLength);
    if (!m_storage.entries.empty() && target == last) {
        entry.target = m_lastTarget;
    } else {
        entry.target = m_storage.text.Append(target);
        m_lastTarget = entry.target;
        m_lastTargetLength = entry.targetLength;
    }
    m_storage.entries.push_back(entry);
}

AliasTable::Storage AliasTable::Builder::Finish()
{
    SortUniqueEntries(m_storage.text, m_storage.entries);
    m_storage.text.ShrinkToFit();
    m_storage.entries.shrink_to_fit();
    m_lastTarget = m_lastTargetLength = 0;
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
    TextBlock& text = m_storage.text;
    std::vector<Entry>& entries = m_storage.entries;
    // Learned commands come one at a time: grow by an eighth, not by the whole table again.
    text.Reserve(phrase.size() + target.size());
    entries.reserve(std::max(entries.size() + 1, entries.size() + entries.size() / 8));
    Entry entry;
    entry.keyLength = static_cast<std::uint32_t>(phrase.size());
    entry.targetLength = static_cast<std::uint32_t>(target.size());
    entry.key = text.Append(phrase);
    entry.target = text.Append(target);
    entries.insert(entries.begin() + index, entry);
    Touch();
    return true;
}

void AliasTable::Touch()
{
    // One counter for every table: a new table never takes the number of one that an index was built from.
    static std::atomic<std::uint64_t> changes{0};
    m_generation.store(changes.fetch_add(1, std::memory_order_relaxed) + 1, std::memory_order_release);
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
        Touch();
    }
    // The old entries are freed here, outside the lock.
}

size_t AliasTable::Size() const
{
    std::lock_guard lock(m_mutex);
    return m_storage.entries.size();
}

void AliasTable::VisitPrefix(std::wstring_view prefix, const std::function<bool(std::wstring_view)>& visit) const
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
