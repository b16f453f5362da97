#pragma once

#include "common/Result.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <variant>

namespace malvory {

// Removes whatever entry `path` names (a link itself, never what it points to), then creates a new regular
// file there that only the owner may read and write, without following a link, and writes `parts` in order.
// Fails, leaving no half-trusted file behind, when the old entry cannot be removed or another one appears.
Result<std::monostate> WriteFreshPrivateFile(const std::string& path,
                                             std::initializer_list<std::span<const std::uint8_t>> parts);

// Removes the file or link `path` names (a link itself, never what it points to), a read-only one too.
// Succeeds when nothing is left there, also when there was nothing; a folder is never removed.
Result<std::monostate> RemovePrivateFile(const std::string& path);

} // namespace malvory
