// The JSON answer of the cloud or a transcription server as curl writes it, the body and then its status;
// what is read as the phrase then loses its sentence punctuation.
#include "speech/JsonAnswer.h"
#include "speech/RecognitionRequest.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string_view output(reinterpret_cast<const char*>(data), size);
    const auto answer = malvory::SplitCurlOutput(output);
    for (const char* field : {"result", "text"}) {
        const malvory::JsonAnswer parsed =
            malvory::ParseJsonAnswer(answer ? std::string_view(answer->body) : output, field);
        if (parsed.kind == malvory::JsonAnswer::Kind::Text)
            (void)malvory::StripSentencePunctuation(parsed.text);
    }
    return 0;
}
