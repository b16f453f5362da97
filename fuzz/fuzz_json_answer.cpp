// The saved JSON answer of the cloud or a transcription server, and its saved response headers, as bytes
// on disk; what is read as the phrase then loses its sentence punctuation.
#include "speech/JsonAnswer.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

bool Save(const std::string& path, const std::uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/malvory-fuzz-answer-" + std::to_string(::getpid()) + ".json";
    if (!Save(path, data, size))
        return 0;
    for (const char* field : {"result", "text"}) {
        const malvory::JsonAnswer answer = malvory::ReadJsonAnswer(path, field);
        if (answer.kind == malvory::JsonAnswer::Kind::Text)
            (void)malvory::StripSentencePunctuation(answer.text);
    }
    (void)malvory::ReadHttpStatus(path);
    return 0;
}
