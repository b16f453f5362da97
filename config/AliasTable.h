#pragma once

#include "common/Text.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace malvory {

// An ordered map from a folded phrase to its target, ordered by UTF-16 code units; the first definition of a
// phrase wins. Safe to use from several threads: the learned-commands worker inserts while the UI thread reads.
class AliasTable {
public:
    using Map = std::map<std::wstring, std::wstring, Utf16Less>;

    // Adds the phrase unless present; returns whether it was added.
    bool Insert(const std::wstring& phrase, const std::wstring& target);
    std::optional<std::wstring> Lookup(std::wstring_view phrase) const;
    // Puts a whole new set of entries in place at once.
    void Replace(Map entries);
    // Moves the entries out, leaving the table empty; a load recycles their nodes for the next set.
    Map TakeEntries();
    size_t Size() const;
    bool Empty() const { return Size() == 0; }

    // Calls `visit` for every key that begins with `prefix`, in order, until it returns false.
    void VisitPrefix(std::wstring_view prefix, const std::function<bool(const std::wstring& key)>& visit) const;
    // Calls `visit` for every entry in order, until it returns false.
    void VisitAll(const std::function<bool(const std::wstring& key, const std::wstring& target)>& visit) const;

private:
    mutable std::mutex m_mutex;
    Map m_entries;
};

} // namespace malvory
