// A terminal takes the same UTF-8 bytes as a pipe.
#include "platform/StandardStreams.h"

#include "platform/ByteStreams.h"

namespace malvory {

void WriteStandardLine(StandardStream stream, const std::wstring& text)
{
    WriteLineAsBytes(stream == StandardStream::Error ? stderr : stdout, text);
}

std::optional<std::wstring> ReadStandardLine()
{
    return ReadLineAsBytes();
}

bool HasConsoleModeInput(const std::wstring&)
{
    return true;
}

} // namespace malvory
