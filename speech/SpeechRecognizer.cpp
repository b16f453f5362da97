/*
 * Turns the recorded wave file into a command. RecognizeSpeech reads the protocol and the aids,
 * then takes the XML path, which posts the wave file as is and reads the answer back from a fresh
 * private file, or a JSON path, which resamples the recording, writes a request body and parses
 * the reply. Both paths share RunCurl, which maps each way curl can fail to one message, and
 * RunPhrase, which passes a phrase to the sink or asks for a repeat. Working files are removed
 * after either path.
 */
#include "speech/SpeechRecognizer.h"

#include "common/CommandHost.h"
#include "common/Text.h"
#include "config/RecognitionSettings.h"
#include "platform/ChildProcess.h"
#include "platform/PrivateFile.h"
#include "speech/Inventions.h"
#include "speech/JsonAnswer.h"
#include "speech/RecognitionAnswer.h"
#include "speech/RecognitionRequest.h"
#include "speech/Resampler.h"
#include "speech/Silence.h"
#include "speech/SpeechCapture.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <span>
#include <utility>

namespace malvory {

namespace {

// A working file goes even when read-only, as the owner-only files show on Wine.
void RemoveWorkingFiles(RecognitionProtocol protocol)
{
    // The XML protocol leaves a saved answer and the JSON protocols a request body; the recording
    // itself goes in every case.
    if (protocol == RecognitionProtocol::Xml)
        (void)RemovePrivateFile(kSpeechAnswerFile);
    else
        (void)RemovePrivateFile(protocol == RecognitionProtocol::SpeechKit ? kSpeechKitBodyFile : kWhisperBodyFile);
    (void)RemovePrivateFile(kSpeechWaveFile);
}

// Whether the captured recording is readable and silent; one that cannot be read is sent as ever.
bool IsSilentCapture()
{
    std::vector<std::uint8_t> captured;
    return ReadCapturedSamples(kSpeechWaveFile, captured) && IsSilentRecording(captured);
}

std::wstring StatusMessage(int status)
{
    // E.g. status 500 gives the unexpected-error text followed by " : HTTP 500".
    return std::wstring(kUnexpectedErrorMessage) + L" : HTTP " + std::to_wstring(status);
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
    // The body comes from speech.wav in the current directory; "--config -" makes curl take the
    // address from standard input, where CurlConfiguration's text is written, and -w adds the
    // status to the output after the body.
    return {"-q",
            "-X",
            "POST",
            "-H",
            "Content-Type: audio/x-wav",
            "--data-binary",
            "@speech.wav",
            "--max-filesize",
            std::to_string(kMaxRecognitionAnswerBytes),
            "-w",
            kStatusWriteOut,
            "--config",
            "-"};
}

std::string CurlConfiguration(const std::wstring& host, const std::wstring& requestId, const std::wstring& key)
{
    // Host, identifier and key are joined as given; the whole address is then turned into UTF-8
    // and quoted for the configuration line.
    const std::wstring address =
        L"https://" + host + L"/asr_xml?uuid=" + requestId + L"&key=" + key + L"&topic=queries";
    // Without globoff curl would read "[]{}" in the key as a pattern of several addresses.
    return "globoff\nurl = " + QuoteForCurlConfig(EncodeUtf8(address)) + "\n";
}

// Settings, runner and host are held by reference and must outlive the recognizer.
SpeechRecognizer::SpeechRecognizer(const RecognitionSettings& settings, ChildProcessRunner& runner, CommandHost& host,
                                   CommandSink execute, std::chrono::milliseconds answerWait, AidsSource aids)
    : m_settings(settings), m_runner(runner), m_host(host), m_execute(std::move(execute)), m_answerWait(answerWait),
      m_aids(std::move(aids))
{
}

void SpeechRecognizer::RecognizeSpeech()
{
    // The protocol is read from the settings at each call, so a change applies from the next
    // recognition.
    const RecognitionProtocol protocol = ChosenProtocol(m_settings.recognitionProtocol);
    // Without a source the aids stay at their defaults: no screening and no prompt.
    const RecognitionAids aids = m_aids ? m_aids() : RecognitionAids{};
    if (protocol == RecognitionProtocol::Xml)
        SendAndRead(aids);
    else
        SendAndReadJson(protocol, aids);
    // Runs after every return path of either sender, early failures included.
    RemoveWorkingFiles(protocol);
}

std::optional<HttpAnswer> SpeechRecognizer::RunCurl(const std::vector<std::string>& arguments,
                                                    const std::string& configuration)
{
    // curl writes no file: the answer comes through a pipe and is counted, for --max-filesize holds only
    // when the answer announces its size.
    const ChildOutcome outcome = m_runner.Run("curl", arguments, configuration, m_answerWait, kMaxCurlOutputBytes);
    switch (outcome.kind) {
    case ChildOutcome::Kind::NotStarted:
        m_host.ShowResponse(std::wstring(kCurlMissingMessage));
        return std::nullopt;
    case ChildOutcome::Kind::TimedOut:
        m_host.ShowResponse(std::wstring(kServiceSilentMessage));
        return std::nullopt;
    case ChildOutcome::Kind::OutputTooLarge:
        m_host.ShowResponse(std::wstring(kUnexpectedErrorMessage));
        return std::nullopt;
    case ChildOutcome::Kind::Exited:
        // Any failure leaves no answer to trust: it may be cut short or over the size limit.
        if (outcome.value == kCurlAnswerTooLarge) {
            m_host.ShowResponse(std::wstring(kUnexpectedErrorMessage));
            return std::nullopt;
        }
        // Any other nonzero exit code is shown as no connection to the service.
        if (outcome.value != 0) {
            m_host.ShowResponse(std::wstring(kServiceUnreachableMessage));
            return std::nullopt;
        }
        break;
    }
    // A clean exit can still give output that cannot be split into body and status; that shows the
    // unreadable message.
    std::optional<HttpAnswer> answer = SplitCurlOutput(outcome.output);
    if (!answer)
        m_host.ShowResponse(std::wstring(kAnswerUnreadableMessage));
    return answer;
}

void SpeechRecognizer::RunPhrase(const std::wstring& phrase, const RecognitionAids& aids)
{
    // An empty phrase is always refused; the invented-transcript check applies only when screening
    // is on.
    if (phrase.empty() || (aids.screen && IsRecogniserInvention(phrase)))
        m_host.ShowResponse(std::wstring(kRepeatCommandMessage));
    else
        m_execute(phrase);
}

void SpeechRecognizer::SendAndReadJson(RecognitionProtocol protocol, const RecognitionAids& aids)
{
    const std::wstring key = ConfiguredKey(m_settings.recognitionKey);
    // One protocol cannot go on without a key; the other builds its request with whatever key is
    // configured, even an empty one.
    if (protocol == RecognitionProtocol::SpeechKit && key.empty()) {
        m_host.ShowResponse(std::wstring(kMissingKeyMessage));
        return;
    }
    std::vector<std::uint8_t> captured;
    // The samples come from the wave file the capture just wrote, not from memory.
    if (!ReadCapturedSamples(kSpeechWaveFile, captured)) {
        m_host.ShowResponse(std::wstring(kAnswerUnreadableMessage));
        return;
    }
    // Silence is judged on the 44.1 kHz stereo bytes before resampling, with the default 20 ms
    // frame.
    if (aids.screen && IsSilentRecording(captured)) {
        m_host.ShowResponse(std::wstring(kNothingHeardMessage));
        return;
    }
    // The body carries 16 kHz mono samples; e.g. a full 10-second capture of 441000 frames becomes
    // 160000 samples.
    if (!WriteRequestBody(protocol, ResampleForRecognition(captured))) {
        m_host.ShowResponse(std::wstring(kAnswerUnreadableMessage));
        return;
    }

    // Host or URL, folder or model come from the settings; only the second request carries the
    // prompt.
    const CurlRequest request =
        protocol == RecognitionProtocol::SpeechKit
            ? SpeechKitRequest(m_settings.recognitionHost, m_settings.recognitionFolder, key)
            : WhisperRequest(m_settings.recognitionUrl, m_settings.recognitionModel, key, aids.prompt);
    const std::optional<HttpAnswer> reply = RunCurl(request.arguments, request.configuration);
    if (!reply)
        return;

    // 401 and 403 count as a refused key before the body is parsed, whatever it holds.
    if (reply->status == 401 || reply->status == 403) {
        m_host.ShowResponse(std::wstring(kKeyRefusedMessage));
        return;
    }
    // The phrase field depends on the protocol: "result" for one, "text" for the other.
    JsonAnswer answer = ParseJsonAnswer(reply->body, protocol == RecognitionProtocol::SpeechKit ? "result" : "text");
    switch (answer.kind) {
    case JsonAnswer::Kind::ServiceError:
    case JsonAnswer::Kind::Malformed:
        // Error and malformed answers show their text after the generic message, whatever the
        // status.
        m_host.ShowResponse(std::wstring(kUnexpectedErrorMessage) + L" : " + answer.text);
        break;
    case JsonAnswer::Kind::Text: {
        // A phrase counts only in a successful answer: an error page or a redirection may carry any text.
        if (!IsSuccessStatus(reply->status)) {
            m_host.ShowResponse(StatusMessage(reply->status));
            break;
        }
        // Sentence punctuation is stripped before the phrase is screened or run.
        RunPhrase(StripSentencePunctuation(answer.text), aids);
        break;
    }
    }
}

void SpeechRecognizer::SendAndRead(const RecognitionAids& aids)
{
    // The 32 digits identify this request in the address.
    const std::wstring requestId = RandomDigits(32);
    // Any key length other than 36, empty included, is reported as a missing key.
    if (m_settings.recognitionKey.size() != kRecognitionKeyLength) {
        m_host.ShowResponse(std::wstring(kMissingKeyMessage));
        return;
    }
    if (aids.screen && IsSilentCapture()) {
        m_host.ShowResponse(std::wstring(kNothingHeardMessage));
        return;
    }

    // Only an answer of this run may be read: an old one that cannot be removed would pass for it.
    if (!RemovePrivateFile(kSpeechAnswerFile)) {
        m_host.ShowResponse(std::wstring(kAnswerUnreadableMessage));
        return;
    }

    // An empty configured host falls back to kXmlHost.
    const std::optional<HttpAnswer> reply =
        RunCurl(CurlArguments(), CurlConfiguration(m_settings.recognitionHost.empty() ? std::wstring(kXmlHost)
                                                                                      : m_settings.recognitionHost,
                                                   requestId, m_settings.recognitionKey));
    if (!reply)
        return;
    // The answer is read from a file of the program's own, made afresh: never through a link planted there.
    const auto* body = reinterpret_cast<const std::uint8_t*>(reply->body.data());
    // The body's bytes are written unchanged and then parsed back from that file.
    if (!WriteFreshPrivateFile(kSpeechAnswerFile, {std::span<const std::uint8_t>(body, reply->body.size())})) {
        m_host.ShowResponse(std::wstring(kAnswerUnreadableMessage));
        return;
    }

    RecognitionAnswer answer = ReadRecognitionAnswer(kSpeechAnswerFile);
    // A phrase counts only in a successful answer; a malformed one shows its last line as ever.
    if (!IsSuccessStatus(reply->status) && answer.kind != RecognitionAnswer::Kind::Malformed &&
        answer.kind != RecognitionAnswer::Kind::Unreadable) {
        m_host.ShowResponse(StatusMessage(reply->status));
        return;
    }
    // Reached for a 2xx answer, or for any status when the answer is malformed or unreadable; e.g.
    // a 404 carrying a phrase stopped at the status message above.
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
    // This kind ends the run with no message and no command.
    case RecognitionAnswer::Kind::NoPhrase:
        break;
    case RecognitionAnswer::Kind::Phrase:
        // Without screening the phrase goes straight to the sink, bypassing RunPhrase's checks.
        if (aids.screen)
            RunPhrase(answer.text, aids);
        else
            m_execute(answer.text);
        break;
    }
}

} // namespace malvory
