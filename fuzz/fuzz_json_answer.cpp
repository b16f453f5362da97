// The saved JSON answer of the cloud or a transcription server, and its saved response headers, as bytes
// on disk; what is read as the phrase then loses its sentence punctuation.
#include "FuzzInput.h"
#include "speech/JsonAnswer.h"

#include <cstdint>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/malvory-fuzz-answer-" + std::to_string(::getpid()) + ".json";
    const malvory::fuzz::SavedInput answer(path, malvory::fuzz::Bytes(data, size));
    if (!answer.Saved())
        return 0;
    for (const char* field : {"result", "text"}) {
        const malvory::JsonAnswer read = malvory::ReadJsonAnswer(answer.Path(), field);
        if (read.kind == malvory::JsonAnswer::Kind::Text)
            (void)malvory::StripSentencePunctuation(read.text);
    }
    (void)malvory::ReadHttpStatus(answer.Path());
    return 0;
}
