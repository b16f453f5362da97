#include "speech/SpeechRecognizer.h"

#include "common/CommandHost.h"
#include "common/Text.h"
#include "config/SettingsStore.h"
#include "platform/ChildProcess.h"
#include "speech/JsonAnswer.h"
#include "speech/RecognitionAnswer.h"
#include "speech/RecognitionRequest.h"
#include "speech/Resampler.h"
#include "speech/SpeechCapture.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

namespace malvory {

namespace {

void RemoveWorkingFiles(RecognitionProtocol protocol)
{
    std::error_code ignored;
    if (protocol == RecognitionProtocol::Xml) {
        std::filesystem::remove(kSpeechAnswerFile, ignored);
    } else {
        std::filesystem::remove(kJsonAnswerFile, ignored);
        std::filesystem::remove(kResponseHeaderFile, ignored);
        std::filesystem::remove(protocol == RecognitionProtocol::SpeechKit ? kSpeechKitBodyFile : kWhisperBodyFile,
                                ignored);
    }
    std::filesystem::remove(kSpeechWaveFile, ignored);
}

// Removes what lies under `path`; false when something is still there, which would pass for this run's file.
bool ClearForThisRun(const char* path)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return std::filesystem::symlink_status(path, ignored).type() == std::filesystem::file_type::not_found;
}

} // namespace

std::wstring RandomDigits(int count)
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    std::wstring digits;
    for (int i = 0; i < count; ++i)
        digits.push_back(static_cast<wchar_t>(L'1' + std::rand() % 9));
    return digits;
}

std::vector<std::string> CurlArguments()
{
    return {"-X", "POST", "-H", "Content-Type: audio/x-wav", "--data-binary", "@speech.wav",
            "-o", kSpeechAnswerFile, "--max-filesize", std::to_string(kMaxRecognitionAnswerBytes), "--config", "-"};
}

std::string CurlConfiguration(const std::wstring& host, const std::wstring& requestId, const std::wstring& key)
{
    const std::wstring address =
        L"https://" + host + L"/asr_xml?uuid=" + requestId + L"&key=" + key + L"&topic=queries";
    // Without globoff curl would read "[]{}" in the key as a pattern of several addresses.
    return "globoff\nurl = " + QuoteForCurlConfig(EncodeUtf8(address)) + "\n";
}

SpeechRecognizer::SpeechRecognizer(SettingsStore& settings, ChildProcessRunner& runner, CommandHost& host,
                                   CommandSink execute, std::chrono::milliseconds answerWait)
    : m_settings(settings), m_runner(runner), m_host(host), m_execute(std::move(execute)), m_answerWait(answerWait)
{
}

void SpeechRecognizer::RecognizeSpeech()
{
    const RecognitionProtocol protocol = ChosenProtocol(m_settings.recognitionProtocol);
    if (protocol == RecognitionProtocol::Xml)
        SendAndRead();
    else
        SendAndReadJson(protocol);
    RemoveWorkingFiles(protocol);
}

bool SpeechRecognizer::RunCurl(const std::vector<std::string>& arguments, const std::string& configuration)
{
    const ChildOutcome outcome = m_runner.Run("curl", arguments, configuration, m_answerWait);
    switch (outcome.kind) {
    case ChildOutcome::Kind::NotStarted:
        m_host.ShowResponse(std::wstring(kCurlMissingMessage));
        return false;
    case ChildOutcome::Kind::TimedOut:
        m_host.ShowResponse(std::wstring(kServiceSilentMessage));
        return false;
    case ChildOutcome::Kind::Exited:
        // curl saves the body whatever the HTTP status; any other failure leaves no answer to trust, even
        // when a file exists: it may be cut short, over the size limit, or not curl's at all.
        if (outcome.value == kCurlAnswerTooLarge) {
            m_host.ShowResponse(std::wstring(kUnexpectedErrorMessage));
            return false;
        }
        if (outcome.value != 0) {
            m_host.ShowResponse(std::wstring(kServiceUnreachableMessage));
            return false;
        }
        break;
    }
    return true;
}

void SpeechRecognizer::SendAndReadJson(RecognitionProtocol protocol)
{
    const std::wstring key = ConfiguredKey(m_settings.recognitionKey);
    if (protocol == RecognitionProtocol::SpeechKit && key.empty()) {
        m_host.ShowResponse(std::wstring(kMissingKeyMessage));
        return;
    }
    // Only an answer and a status that curl saves in this run may be read.
    if (!ClearForThisRun(kJsonAnswerFile) || !ClearForThisRun(kResponseHeaderFile)) {
        m_host.ShowResponse(std::wstring(kAnswerUnreadableMessage));
        return;
    }
    std::vector<std::uint8_t> captured;
    if (!ReadCapturedSamples(kSpeechWaveFile, captured) ||
        !WriteRequestBody(protocol, ResampleForRecognition(captured))) {
        m_host.ShowResponse(std::wstring(kAnswerUnreadableMessage));
        return;
    }

    const CurlRequest request =
        protocol == RecognitionProtocol::SpeechKit
            ? SpeechKitRequest(m_settings.recognitionHost, m_settings.recognitionFolder, key)
            : WhisperRequest(m_settings.recognitionUrl, m_settings.recognitionModel, key);
    if (!RunCurl(request.arguments, request.configuration))
        return;

    const auto status = ReadHttpStatus(kResponseHeaderFile);
    if (status && (*status == 401 || *status == 403)) {
        m_host.ShowResponse(std::wstring(kKeyRefusedMessage));
        return;
    }
    JsonAnswer answer =
        ReadJsonAnswer(kJsonAnswerFile, protocol == RecognitionProtocol::SpeechKit ? "result" : "text");
    switch (answer.kind) {
    case JsonAnswer::Kind::Unreadable:
        m_host.ShowResponse(std::wstring(kAnswerUnreadableMessage));
        break;
    case JsonAnswer::Kind::ServiceError:
    case JsonAnswer::Kind::Malformed:
        m_host.ShowResponse(std::wstring(kUnexpectedErrorMessage) + L" : " + answer.text);
        break;
    case JsonAnswer::Kind::Text: {
        const std::wstring phrase = StripSentencePunctuation(answer.text);
        if (phrase.empty())
            m_host.ShowResponse(std::wstring(kRepeatCommandMessage));
        else
            m_execute(phrase);
        break;
    }
    }
}

void SpeechRecognizer::SendAndRead()
{
    const std::wstring requestId = RandomDigits(32);
    if (m_settings.recognitionKey.size() != kRecognitionKeyLength) {
        m_host.ShowResponse(std::wstring(kMissingKeyMessage));
        return;
    }

    // Only an answer that curl saves in this run may be read: an old one that cannot be removed would
    // pass for it.
    std::error_code ignored;
    std::filesystem::remove(kSpeechAnswerFile, ignored);
    if (std::filesystem::symlink_status(kSpeechAnswerFile, ignored).type() != std::filesystem::file_type::not_found) {
        m_host.ShowResponse(std::wstring(kAnswerUnreadableMessage));
        return;
    }

    if (!RunCurl(CurlArguments(),
                 CurlConfiguration(m_settings.recognitionHost.empty() ? std::wstring(kXmlHost)
                                                                      : m_settings.recognitionHost,
                                   requestId, m_settings.recognitionKey)))
        return;

    RecognitionAnswer answer = ReadRecognitionAnswer(kSpeechAnswerFile);
    switch (answer.kind) {
    case RecognitionAnswer::Kind::Unreadable:
        m_host.ShowResponse(std::wstring(kAnswerUnreadableMessage));
        break;
    case RecognitionAnswer::Kind::NotRecognised:
        m_host.ShowResponse(std::wstring(kRepeatCommandMessage));
        break;
    case RecognitionAnswer::Kind::Malformed:
        m_host.ShowResponse(std::wstring(kUnexpectedErrorMessage) + L" : " + answer.text);
        break;
    case RecognitionAnswer::Kind::NoPhrase:
        break;
    case RecognitionAnswer::Kind::Phrase:
        m_execute(answer.text);
        break;
    }
}

} // namespace malvory
