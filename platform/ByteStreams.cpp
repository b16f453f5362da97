/*
 * Moves whole lines between wide text and the standard streams as UTF-8 bytes.
 */
#include "platform/ByteStreams.h"

#include "common/Text.h"

#include <iostream>

namespace malvory {

void WriteLineAsBytes(std::FILE* stream, const std::wstring& text)
{
    std::string bytes = EncodeUtf8(text);
    bytes.push_back('\n');
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    // Flushed at once so that each line reaches the pipe or file as soon as it is written.
    std::fflush(stream);
}

std::optional<std::wstring> ReadLineAsBytes()
{
    std::string line;
    if (!std::getline(std::cin, line))
        return std::nullopt;
    // Drops the carriage return that CRLF line endings leave before the line feed.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return DecodeUtf8Lenient(line);
}

} // namespace malvory
