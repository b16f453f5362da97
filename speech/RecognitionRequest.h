#pragma once

#include "speech/RecognitionAnswer.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace malvory {

// The recognition back ends, chosen by OPT_APP_CONFIG_ASR_PROTOCOL.
enum class RecognitionProtocol {
    Xml,       // The original "/asr_xml" interface with its XML answer.
    SpeechKit, // The cloud's synchronous "stt:recognize" interface: raw 16 kHz LPCM in, JSON out.
    Whisper,   // A transcription server: a multipart form with a 16 kHz WAVE file in, JSON out.
};

// "speechkit" and "whisper" in any letter case; every other value is the original protocol.
RecognitionProtocol ChosenProtocol(std::wstring_view configured);

inline constexpr std::wstring_view kSpeechKitHost = L"stt.api.cloud.yandex.net";
// Working files of the JSON back ends, in the current directory beside "speech.wav".
inline constexpr const char* kSpeechKitBodyFile = "speech.pcm";
inline constexpr const char* kWhisperBodyFile = "speech-16k.wav";

// curl writes the answer's body on its standard output and after it a line feed and the status of the last
// response in three digits (--write-out), so that it makes no file of its own.
inline constexpr const char* kStatusWriteOut = "\\n%{http_code}";
// What curl may write: an answer at the size limit and its status. One byte more ends curl.
inline constexpr std::size_t kMaxCurlOutputBytes = kMaxRecognitionAnswerBytes + 4;

// What curl is run with: the arguments after argument 0, and its configuration on standard input, which
// carries the address and every secret so that none of them shows on a command line. The first argument
// is "-q": no ~/.curlrc may add options to the request.
struct CurlRequest {
    std::vector<std::string> arguments;
    std::string configuration;
};

// An answer as curl wrote it on its standard output.
struct HttpAnswer {
    int status = 0;
    std::string body;
};

// The body and the status from curl's output; nothing when no status follows the body.
std::optional<HttpAnswer> SplitCurlOutput(std::string_view output);

inline bool IsSuccessStatus(int status)
{
    return status >= 200 && status <= 299;
}

// A quoted value of curl's configuration syntax: backslash escapes, and no raw line break.
std::string QuoteForCurlConfig(std::string_view text);

// The key when one is configured; empty for none and for the placeholder "0" that stands until then.
std::wstring ConfiguredKey(const std::wstring& key);

// POST https://<host>/speech/v1/stt:recognize?lang=ru-RU&topic=general&format=lpcm&sampleRateHertz=16000
// [&folderId=<folder>] with "Authorization: Api-Key <key>" and the body kSpeechKitBodyFile. An empty host is
// the cloud's own.
CurlRequest SpeechKitRequest(const std::wstring& host, const std::wstring& folder, const std::wstring& key);

// Whether the address's path ends in "/v1/audio/transcriptions": the OpenAI-compatible form.
bool IsOpenAiTranscriptionAddress(std::wstring_view url);

// POST <url> as a multipart form: file (kWhisperBodyFile), language=ru, response_format=json, model for the
// OpenAI-compatible form, and prompt when one is given; "Authorization: Bearer <key>" only with a key.
CurlRequest WhisperRequest(const std::wstring& url, const std::wstring& model, const std::wstring& key,
                           const std::wstring& prompt = {});

// The samples of a recording written by the capture (16-bit stereo at 44.1 kHz after a 46-byte header),
// or false when the file cannot be read.
bool ReadCapturedSamples(const std::string& path, std::vector<std::uint8_t>& samples);

// Writes `samples` as the request body of the protocol: raw little-endian LPCM for SpeechKit, a mono
// 16 kHz WAVE file for Whisper. False when the file could not be made afresh.
bool WriteRequestBody(RecognitionProtocol protocol, std::span<const std::int16_t> samples);

} // namespace malvory
