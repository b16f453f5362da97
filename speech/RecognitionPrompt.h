#pragma once

#include <cstddef>
#include <string>

namespace malvory {

struct Vocabulary;

// Whisper reads at most 224 tokens of prompt and drops its beginning beyond them. A Cyrillic word costs about
// one token per two letters, so 400 characters stay inside the window with the separators.
inline constexpr std::size_t kMaxPromptCharacters = 400;

// The configured verbs, then the phrases of the run, search and stop commands, each once, joined with ", ":
// the words the recogniser should lean towards. Only whole phrases that fit within `maxCharacters` (counted in
// Unicode characters) are taken, in that order; empty when the vocabulary has none.
std::wstring RecognitionPrompt(const Vocabulary& vocabulary, std::size_t maxCharacters = kMaxPromptCharacters);

} // namespace malvory
