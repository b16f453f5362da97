// The saved answer of the recognition service, as bytes on disk.
#include "FuzzInput.h"
#include "speech/RecognitionAnswer.h"

#include <cstdint>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/malvory-fuzz-answer-" + std::to_string(::getpid()) + ".xml";
    const malvory::fuzz::SavedInput answer(path, malvory::fuzz::Bytes(data, size));
    if (answer.Saved())
        (void)malvory::ReadRecognitionAnswer(answer.Path());
    return 0;
}
