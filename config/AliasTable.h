#pragma once

#include "common/Text.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace malvory {

// An ordered map from a folded phrase to its target, ordered by UTF-16 code units; the first definition of a
// phrase wins. All phrases and targets share one character buffer and the order is one array of offsets, so
// a table of ten thousand aliases is two allocations rather than thirty thousand. Safe to use from several
// threads: the learned-commands worker inserts while the UI thread reads.
class AliasTable {
public:
    struct Entry {
        std::uint32_t key = 0;
        std::uint32_t keyLength = 0;
        std::uint32_t target = 0;
        std::uint32_t targetLength = 0;
    };
    // Characters in one block that grows and shrinks with realloc: a large block moves by remapping its pages
    // rather than copying them, and gives back its unused end in place.
    class TextBlock {
    public:
        TextBlock() = default;
        TextBlock(TextBlock&& other) noexcept { Swap(other); }
        TextBlock& operator=(TextBlock&& other) noexcept
        {
            TextBlock taken(std::move(other));
            Swap(taken);
            return *this;
        }
        ~TextBlock();

        const wchar_t* data() const { return m_data; }
        size_t size() const { return m_size; }
        // Returns where the part begins.
        std::uint32_t Append(std::wstring_view part);
        // Room for `extra` more characters, growing by at least an eighth.
        void Reserve(size_t extra);
        void ShrinkToFit();

    private:
        void Resize(size_t capacity);
        void Swap(TextBlock& other) noexcept;

        wchar_t* m_data = nullptr;
        size_t m_size = 0;
        size_t m_capacity = 0;
    };

    // The contents of a table: the characters and the entries sorted by phrase, each phrase once.
    struct Storage {
        TextBlock text;
        std::vector<Entry> entries;
    };

    // Collects the entries of a load in the order they are defined; sorts them once at the end.
    class Builder {
    public:
        void Add(std::wstring_view phrase, std::wstring_view target);
        Storage Finish();

    private:
        Storage m_storage;
        // Several phrases of one line share their target.
        std::uint32_t m_lastTarget = 0;
        std::uint32_t m_lastTargetLength = 0;
    };

    // Adds the phrase unless present; returns whether it was added.
    bool Insert(std::wstring_view phrase, std::wstring_view target);
    std::optional<std::wstring> Lookup(std::wstring_view phrase) const;
    // Puts a whole new set of entries in place at once.
    void Replace(Storage storage);
    size_t Size() const;
    bool Empty() const { return Size() == 0; }
    // A number that changes whenever the entries change and is never the same for two contents, so that what is
    // built from a table can tell when to build again.
    std::uint64_t Generation() const { return m_generation.load(std::memory_order_acquire); }

    // Calls `visit` for every key that begins with `prefix`, in order, until it returns false.
    void VisitPrefix(std::wstring_view prefix, const std::function<bool(std::wstring_view key)>& visit) const;
    // Calls `visit` for every entry in order, until it returns false.
    void VisitAll(const std::function<bool(std::wstring_view key, std::wstring_view target)>& visit) const;

private:
    std::vector<Entry>::const_iterator LowerBound(std::wstring_view phrase) const;
    std::wstring_view Key(const Entry& entry) const { return {m_storage.text.data() + entry.key, entry.keyLength}; }
    std::wstring_view Target(const Entry& entry) const
    {
        return {m_storage.text.data() + entry.target, entry.targetLength};
    }

    void Touch();

    mutable std::mutex m_mutex;
    Storage m_storage;
    std::atomic<std::uint64_t> m_generation{0};
};

} // namespace malvory
