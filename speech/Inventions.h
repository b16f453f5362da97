#pragma once

#include <string>
#include <string_view>

namespace malvory {

// A transcript reduced for comparison: folded case, «ё» as «е», every character other than a letter or a
// digit a space, single spaces between words, none at the ends.
std::wstring NormaliseTranscript(std::wstring_view transcript);

// Whether the whole transcript is text that recognisers invent on silence or noise (closing lines of videos,
// subtitle credits), one such text after another, or nothing but punctuation and symbols. A command that
// merely contains such words is not one.
bool IsRecogniserInvention(std::wstring_view transcript);

} // namespace malvory
