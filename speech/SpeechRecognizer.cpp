#include "speech/SpeechRecognizer.h"

#include "common/Responses.h"
#include "common/Text.h"
#include "config/SettingsStore.h"
#include "platform/ChildProcess.h"
#include "speech/RecognitionAnswer.h"
#include "speech/SpeechCapture.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

namespace malvory {

namespace {

// A quoted value of curl's configuration syntax: backslash escapes, and no raw line break.
std::string QuoteForCurlConfig(std::string_view text)
{
    std::string quoted = "\"";
    for (const char character : text) {
        switch (character) {
        case '"': quoted += "\\\""; break;
        case '\\': quoted += "\\\\"; break;
        case '\n': quoted += "\\n"; break;
        case '\r': quoted += "\\r"; break;
        case '\t': quoted += "\\t"; break;
        default: quoted += character;
        }
    }
    return quoted + "\"";
}

void RemoveWorkingFiles()
{
    std::error_code ignored;
    std::filesystem::remove(kSpeechAnswerFile, ignored);
    std::filesystem::remove(kSpeechWaveFile, ignored);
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

SpeechRecognizer::SpeechRecognizer(SettingsStore& settings, ChildProcessRunner& runner, CommandSink execute,
                                   std::chrono::milliseconds answerWait)
    : m_settings(settings), m_runner(runner), m_execute(std::move(execute)), m_answerWait(answerWait)
{
}

void SpeechRecognizer::RecognizeSpeech()
{
    SendAndRead();
    RemoveWorkingFiles();
}

void SpeechRecognizer::SendAndRead()
{
    const std::wstring requestId = RandomDigits(32);
    if (m_settings.recognitionKey.size() != kRecognitionKeyLength) {
        ShowResponse(std::wstring(kMissingKeyMessage));
        return;
    }

    // Only an answer that curl saves in this run may be read: an old one that cannot be removed would
    // pass for it.
    std::error_code ignored;
    std::filesystem::remove(kSpeechAnswerFile, ignored);
    if (std::filesystem::symlink_status(kSpeechAnswerFile, ignored).type() != std::filesystem::file_type::not_found) {
        ShowResponse(std::wstring(kAnswerUnreadableMessage));
        return;
    }

    const ChildOutcome outcome =
        m_runner.Run("curl", CurlArguments(),
                     CurlConfiguration(m_settings.recognitionHost, requestId, m_settings.recognitionKey),
                     m_answerWait);
    switch (outcome.kind) {
    case ChildOutcome::Kind::NotStarted:
        ShowResponse(std::wstring(kCurlMissingMessage));
        return;
    case ChildOutcome::Kind::TimedOut:
        ShowResponse(std::wstring(kServiceSilentMessage));
        return;
    case ChildOutcome::Kind::Exited:
        // curl saves the body whatever the HTTP status; any other failure leaves no answer to trust, even
        // when a file exists: it may be cut short, over the size limit, or not curl's at all.
        if (outcome.value == kCurlAnswerTooLarge) {
            ShowResponse(std::wstring(kUnexpectedErrorMessage));
            return;
        }
        if (outcome.value != 0) {
            ShowResponse(std::wstring(kServiceUnreachableMessage));
            return;
        }
        break;
    }

    RecognitionAnswer answer = ReadRecognitionAnswer(kSpeechAnswerFile);
    switch (answer.kind) {
    case RecognitionAnswer::Kind::Unreadable:
        ShowResponse(std::wstring(kAnswerUnreadableMessage));
        break;
    case RecognitionAnswer::Kind::NotRecognised:
        ShowResponse(std::wstring(kRepeatCommandMessage));
        break;
    case RecognitionAnswer::Kind::Malformed:
        ShowResponse(std::wstring(kUnexpectedErrorMessage) + L" : " + answer.text);
        break;
    case RecognitionAnswer::Kind::NoPhrase:
        break;
    case RecognitionAnswer::Kind::Phrase:
        m_execute(answer.text);
        break;
    }
}

} // namespace malvory
