#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace malvory {

// The standard streams as UTF-8 bytes, for every OS layer: what pipes and files carry.
void WriteLineAsBytes(std::FILE* stream, const std::wstring& text);
std::optional<std::wstring> ReadLineAsBytes();

} // namespace malvory
