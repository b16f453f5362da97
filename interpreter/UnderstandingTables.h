#pragma once

#include <span>
#include <string_view>

namespace malvory {

// The data that the understanding tiers read; each table can grow by a row without a change of code.

// Two keyboard layouts on the same keys: the character that each key types in the Latin layout and in the
// other one, position by position.
struct KeyboardLayout {
    std::wstring_view name;
    std::wstring_view latin;
    std::wstring_view local;
};
std::span<const KeyboardLayout> KeyboardLayouts();

// Words and word groups that ask politely and say nothing about the command; removed before matching.
std::span<const std::wstring_view> PolitenessPhrases();

// The ending of a verb's imperative and the ending of its infinitive that take its place («ой» → «ыть»:
// «открой» → «открыть»). A polite imperative is the imperative followed by «те».
struct VerbEnding {
    std::wstring_view imperative;
    std::wstring_view infinitive;
};
std::span<const VerbEnding> VerbEndings();

// The particle written after a verb with a hyphen («открой-ка»).
inline constexpr std::wstring_view kVerbParticle = L"-ка";
inline constexpr std::wstring_view kPoliteEnding = L"те";

// Characters removed from the start and end of every word: punctuation of sentences and quotes.
inline constexpr std::wstring_view kEdgePunctuation = L".,!?;:…«»\"'()[]{}—–-„“”‘’";

} // namespace malvory
