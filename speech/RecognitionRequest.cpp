/*
 * Builds the curl requests and bodies for the SpeechKit and Whisper back ends and splits curl's
 * output. Fixed options go on the argument list. The address, form strings and authorization
 * header go into a configuration text, quoted by QuoteForCurlConfig, which curl reads from
 * standard input through "--config -". Both builders add the same answer arguments, so curl prints
 * the body and then its status, and SplitCurlOutput separates the two. WriteRequestBody makes the
 * body file that the matching request names, so it must run before curl does.
 */
#include "speech/RecognitionRequest.h"

#include "common/Text.h"
#include "platform/Files.h"
#include "platform/PrivateFile.h"
#include "speech/RecognitionAnswer.h"
#include "speech/Resampler.h"
#include "speech/SpeechCapture.h"
#include "speech/WaveFile.h"

namespace malvory {

namespace {

// Compared against the path alone, after the query and fragment are cut off.
constexpr std::wstring_view kOpenAiPath = L"/v1/audio/transcriptions";

// Everything but the unreserved characters of an address is percent-encoded.
std::string EncodeQueryValue(std::string_view text)
{
    // Each byte is escaped separately, so every byte of non-ASCII UTF-8 text becomes "%XX", and
    // "b1g 7" becomes "b1g%207".
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            byte == '-' || byte == '.' || byte == '_' || byte == '~') {
            encoded += character;
        } else {
            encoded += '%';
            // High nibble first, then low nibble, in uppercase.
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 15];
        }
    }
    return encoded;
}

// The fixed part of both JSON back ends: the answer and its status on standard output.
void AddAnswerArguments(std::vector<std::string>& arguments)
{
    // --max-filesize stops curl on an answer over the limit, -w appends the status, and "--config
    // -" makes curl read the configuration from standard input.
    for (const std::string& argument :
         {std::string("--max-filesize"), std::to_string(kMaxRecognitionAnswerBytes), std::string("-w"),
          std::string(kStatusWriteOut), std::string("--config"), std::string("-")})
        arguments.push_back(argument);
}

} // namespace

RecognitionProtocol ChosenProtocol(std::wstring_view configured)
{
    // Folded first, so "Whisper" matches. An empty or unknown value falls to Xml.
    const std::wstring folded = FoldCase(configured);
    if (folded == L"speechkit")
        return RecognitionProtocol::SpeechKit;
    if (folded == L"whisper")
        return RecognitionProtocol::Whisper;
    return RecognitionProtocol::Xml;
}

// Only these five characters are escaped; every other byte passes through unchanged, so a"b\c
// becomes "a\"b\\c".
std::string QuoteForCurlConfig(std::string_view text)
{
    std::string quoted = "\"";
    for (const char character : text) {
        switch (character) {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            quoted += character;
        }
    }
    return quoted + "\"";
}

std::optional<HttpAnswer> SplitCurlOutput(std::string_view output)
{
    // Exactly three characters must follow the last line feed. "{...}\n200" gives status 200 and
    // body "{...}"; earlier line feeds stay in the body.
    const std::size_t end = output.rfind('\n');
    if (end == std::string_view::npos || output.size() - end != 4)
        return std::nullopt;
    int status = 0;
    // A non-digit such as "\n20x" gives nothing.
    for (const char digit : output.substr(end + 1)) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        status = status * 10 + (digit - '0');
    }
    return HttpAnswer{status, std::string(output.substr(0, end))};
}

std::wstring ConfiguredKey(const std::wstring& key)
{
    // An exact match only, so " 0" stays a key.
    return key == L"0" ? std::wstring() : key;
}

CurlRequest SpeechKitRequest(const std::wstring& host, const std::wstring& folder, const std::wstring& key)
{
    CurlRequest request;
    // "=https" allows HTTPS alone. The body file is read by curl when it runs, from the current
    // directory.
    request.arguments = {"-q",
                         "-X",
                         "POST",
                         "-H",
                         "Content-Type: application/octet-stream",
                         "--data-binary",
                         std::string("@") + kSpeechKitBodyFile,
                         "--proto",
                         "=https"};
    AddAnswerArguments(request.arguments);
    // The query fixes 16 kHz LPCM to match the headerless body that WriteRequestBody writes. The
    // host is inserted without encoding.
    std::string address = "https://" + EncodeUtf8(host.empty() ? std::wstring(kSpeechKitHost) : host) +
                          "/speech/v1/stt:recognize?lang=ru-RU&topic=general&format=lpcm&sampleRateHertz=16000";
    // An empty folder leaves out the parameter.
    if (!folder.empty())
        address += "&folderId=" + EncodeQueryValue(EncodeUtf8(folder));
    // Without globoff curl would read "[]{}" in the address as a pattern of several addresses.
    request.configuration = "globoff\nurl = " + QuoteForCurlConfig(address) +
                            "\nheader = " + QuoteForCurlConfig("Authorization: Api-Key " + EncodeUtf8(key)) + "\n";
    return request;
}

bool IsOpenAiTranscriptionAddress(std::wstring_view url)
{
    url = url.substr(0, url.find_first_of(L"?#"));
    const std::size_t scheme = url.find(L"://");
    const std::size_t path = url.find(L'/', scheme == std::wstring_view::npos ? 0 : scheme + 3);
    return path != std::wstring_view::npos && url.substr(path).ends_with(kOpenAiPath);
}

CurlRequest WhisperRequest(const std::wstring& url, const std::wstring& model, const std::wstring& key,
                           const std::wstring& prompt)
{
    CurlRequest request;
    // Plain HTTP is allowed as well, so a local server can be used. The fixed fields carry no
    // secret.
    request.arguments = {"-q",
                         "-F",
                         std::string("file=@") + kWhisperBodyFile + ";type=audio/wav",
                         "-F",
                         "language=ru",
                         "-F",
                         "response_format=json",
                         "--proto",
                         "=http,https"};
    AddAnswerArguments(request.arguments);
    request.configuration = "globoff\nurl = " + QuoteForCurlConfig(EncodeUtf8(url)) + "\n";
    // form-string: a model name or a phrase that begins with "@" or "<", or holds ";type=", is sent as written,
    // never read as a file or a part's type.
    if (IsOpenAiTranscriptionAddress(url))
        request.configuration += "form-string = " + QuoteForCurlConfig("model=" + EncodeUtf8(model)) + "\n";
    if (!prompt.empty())
        request.configuration += "form-string = " + QuoteForCurlConfig("prompt=" + EncodeUtf8(prompt)) + "\n";
    // No header at all when the key is empty.
    if (!key.empty())
        request.configuration += "header = " + QuoteForCurlConfig("Authorization: Bearer " + EncodeUtf8(key)) + "\n";
    return request;
}

bool ReadCapturedSamples(const std::string& path, std::vector<std::uint8_t>& samples)
{
    // The read is capped at a header plus a full capture buffer, and a file shorter than the
    // header is refused.
    const Result<std::string> bytes = ReadRegularFile(DecodeFileName(path), kWaveHeaderBytes + kCaptureBufferBytes);
    if (!bytes || bytes->size() < kWaveHeaderBytes)
        return false;
    // Drops the header and replaces what `samples` held. A file of exactly the header's size gives
    // no samples and true.
    samples.assign(bytes->begin() + kWaveHeaderBytes, bytes->end());
    return true;
}

bool WriteRequestBody(RecognitionProtocol protocol, std::span<const std::int16_t> samples)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(samples.size() * 2);
    for (const std::int16_t sample : samples) {
        // Low byte then high byte, little-endian on any host: -2 becomes FE FF.
        bytes.push_back(static_cast<std::uint8_t>(sample));
        bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(sample) >> 8));
    }
    // Raw bytes with no header.
    if (protocol == RecognitionProtocol::SpeechKit)
        return static_cast<bool>(WriteFreshPrivateFile(kSpeechKitBodyFile, {bytes}));
    // A plain mono format chunk: the extension size of the captured file's record means nothing here.
    const WaveFormat format{1,
                            1,
                            static_cast<std::uint32_t>(kRecognitionSampleRate),
                            static_cast<std::uint32_t>(kRecognitionSampleRate * 2),
                            2,
                            16,
                            0};
    // The fourth field is the sample rate times two bytes for one 16-bit channel, 32000 at 16 kHz.
    return static_cast<bool>(WriteWaveFile(kWhisperBodyFile, format, bytes));
}

} // namespace malvory
