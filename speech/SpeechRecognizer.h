#pragma once

#include "speech/RecognitionRequest.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace malvory {

struct RecognitionSettings;
class ChildProcessRunner;
class CommandHost;

inline constexpr std::wstring_view kMissingKeyMessage = L"В конфигурации отсутствует ключ [opt_app_config_magickey]";
inline constexpr std::wstring_view kAnswerUnreadableMessage =
    L"Ошибка при записи команды. Возможно нет связи с микрофоном";
inline constexpr std::wstring_view kRepeatCommandMessage = L"Повторите команду";
inline constexpr std::wstring_view kUnexpectedErrorMessage = L"Непредвиденная ошибка. Попробуйте ещё раз";
inline constexpr std::wstring_view kCurlMissingMessage =
    L"Не удалось запустить curl. Установите curl и повторите команду";
inline constexpr std::wstring_view kServiceSilentMessage = L"Сервис распознавания не ответил. Попробуйте ещё раз";
inline constexpr std::wstring_view kServiceUnreachableMessage =
    L"Нет связи с сервисом распознавания. Попробуйте ещё раз";
inline constexpr std::wstring_view kKeyRefusedMessage =
    L"Сервис распознавания отклонил ключ. Проверьте [opt_app_config_magickey]";
inline constexpr std::wstring_view kNothingHeardMessage = L"Ничего не слышно. Повторите команду";

// The original service, when OPT_APP_CONFIG_ASR_HOST names no other.
inline constexpr std::wstring_view kXmlHost = L"asr.yandex.net";

inline constexpr const char* kSpeechAnswerFile = "speech.xml";
inline constexpr std::size_t kRecognitionKeyLength = 36;
// curl's exit code for an answer over --max-filesize.
inline constexpr int kCurlAnswerTooLarge = 63;

// How long curl may take for the whole request unless told otherwise.
inline constexpr std::chrono::seconds kAnswerWait{15};

// `count` digits from "1" to "9"; the generator is seeded with the time in whole seconds at every call.
std::wstring RandomDigits(int count);

// The curl arguments after argument 0, "-q" first. The address, which carries the key, is not among them: it
// comes on standard input. The answer and its status come on standard output.
std::vector<std::string> CurlArguments();
// curl's configuration on standard input: the request address for `host` with the identifier and the key.
std::string CurlConfiguration(const std::wstring& host, const std::wstring& requestId, const std::wstring& key);

// What the understanding of phrases lends a recognition, asked for afresh each time: a reload may change it.
struct RecognitionAids {
    // A silent recording is not sent (kNothingHeardMessage), and a transcript that recognisers invent on
    // silence counts as no phrase (kRepeatCommandMessage).
    bool screen = false;
    // Sent to the whisper back ends as their prompt; empty: no prompt field.
    std::wstring prompt;
};

// Sends "speech.wav" to the configured recognition service and runs what it heard as if typed: the first
// variant of the original protocol verbatim, the text of the JSON back ends without its sentence punctuation.
class SpeechRecognizer {
public:
    using CommandSink = std::function<void(const std::wstring& phrase)>;
    using AidsSource = std::function<RecognitionAids()>;

    // Messages go to the host's response line; `execute` receives the recognised phrase; `answerWait` bounds
    // the whole run of curl; `aids`, when given, is asked before each recognition.
    SpeechRecognizer(const RecognitionSettings& settings, ChildProcessRunner& runner, CommandHost& host,
                     CommandSink execute, std::chrono::milliseconds answerWait = kAnswerWait, AidsSource aids = {});

    // Shows one message or runs the phrase, then deletes "speech.wav" and the protocol's other working files
    // from the current directory, whatever the outcome. A phrase runs only from a 2xx answer.
    void RecognizeSpeech();

private:
    void SendAndRead(const RecognitionAids& aids);
    void SendAndReadJson(RecognitionProtocol protocol, const RecognitionAids& aids);
    // Runs the phrase, or shows kRepeatCommandMessage for one that is empty or, when screened, invented.
    void RunPhrase(const std::wstring& phrase, const RecognitionAids& aids);
    // Runs curl; nothing after showing why its answer cannot be used.
    std::optional<HttpAnswer> RunCurl(const std::vector<std::string>& arguments, const std::string& configuration);

    const RecognitionSettings& m_settings;
    ChildProcessRunner& m_runner;
    CommandHost& m_host;
    CommandSink m_execute;
    std::chrono::milliseconds m_answerWait;
    AidsSource m_aids;
};

} // namespace malvory
