#pragma once

#include "common/Result.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace malvory {

// Paths are texts whose bytes that are no UTF-8 are kept as DecodeFileName escapes (common/Text.h).

// The characters that separate folders in a path on this system; "/" comes first and is the one written.
std::wstring_view PathSeparators();

// Whether anything (a file, a folder, a device) exists at the path.
bool PathExists(const std::wstring& path);

// The whole content of a regular file of at most maxBytes bytes. A TooLarge error when the file holds more;
// a Failed one when the path cannot be opened, names anything but a regular file (checked on the opened file,
// so a FIFO or a device is never read and never waited on), or a read fails.
Result<std::string> ReadRegularFile(const std::wstring& path, size_t maxBytes);

// The same file's path with links, "." and ".." resolved as far as the path exists; the path itself on failure.
std::wstring CanonicalPath(const std::wstring& path);

// Appends the bytes to a regular file, creating it (mode 0644) if it is missing, in one write so that they
// never interleave with another appender's. False, with nothing written, when the file cannot be opened
// or is not a regular file; false as well when the write fails, and then the file is cut back to the size it
// had (a full disk must not leave part of the bytes behind).
bool AppendToFile(const std::wstring& path, std::string_view bytes);

} // namespace malvory
