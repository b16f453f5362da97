// The saved answer of the recognition service, as bytes on disk.
#include "speech/RecognitionAnswer.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/malvory-fuzz-answer-" + std::to_string(::getpid()) + ".xml";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    (void)malvory::ReadRecognitionAnswer(path);
    return 0;
}
