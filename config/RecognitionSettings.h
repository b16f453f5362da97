#pragma once

#include <string>

namespace malvory {

// How the recognition service is reached, from the OPT_APP_CONFIG_MAGICKEY and OPT_APP_CONFIG_ASR_* keys.
struct RecognitionSettings {
    std::wstring recognitionKey = L"0";
    // Empty: the chosen protocol's own service host.
    std::wstring recognitionHost;
    // "xml", "speechkit" or "whisper"; anything else is read as "xml".
    std::wstring recognitionProtocol = L"xml";
    std::wstring recognitionFolder;
    std::wstring recognitionUrl = L"http://127.0.0.1:8080/inference";
    std::wstring recognitionModel = L"whisper-1";
};

} // namespace malvory
