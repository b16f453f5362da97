/*
 * Exercises the speech recognizer end to end against a fake curl runner: each test writes a
 * recording as speech.wav, calls RecognizeSpeech, then checks what the fake received (program,
 * arguments, configuration on standard input, time and output limits, audio body) and which single
 * message or executed phrase came out. Table-driven cases cover the original XML back end and the
 * two JSON back ends, mapping each child outcome, exit code and HTTP status to one result. Pure
 * helpers that build curl requests, pick the protocol, classify addresses and make random digits
 * are checked directly. Later tests cover stale or planted answer files, resampling to 16 kHz
 * mono, silence screening and the whisper prompt.
 */
#include "SpeechTestSupport.h"

#include "common/Text.h"
#include "config/RecognitionSettings.h"
#include "platform/ChildProcess.h"
#include "speech/RecognitionRequest.h"
#include "speech/Resampler.h"
#include "speech/SpeechRecognizer.h"
#include "speech/WaveFile.h"

#include <boost/regex.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <optional>
#include <set>

namespace malvory {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

// Exactly 36 characters long. The XML back end refuses keys of 35 or 37 characters, and the
// default "0", before starting curl, yet it takes any 36 characters, Cyrillic included.
const std::wstring kGoodKey = L"0123456789abcdef0123456789abcdef0123";

// What curl writes on its standard output: the body, then the status.
std::string Answered(const std::string& body, int status = 200)
{
    // Mirrors the "-w \n%{http_code}" write-out the recognizer requests: body, newline, then the
    // status digits, so Answered("x") is "x\n200". Output lacking that final line is treated as
    // having no status.
    return body + "\n" + std::to_string(status);
}

// Stands in for curl: records the call, writes the given output, ends as told.
class FakeCurl final : public ChildProcessRunner {
public:
    // The result the fake reports. Its output is replaced by `output` only when the kind is
    // Exited, so timed-out, unstarted or over-limit runs hand back no body even if `output` is
    // set.
    ChildOutcome outcome{ChildOutcome::Kind::Exited, 0, {}};
    std::string output;

    // Counts runs, so the tables can check that a refused key stops the request before curl is
    // ever started (0 calls).
    int calls = 0;
    std::string program;
    std::vector<std::string> arguments;
    std::string input;
    // The time and byte limits passed in, compared against the fixture's 1234 ms and the 1 MiB cap
    // plus room for the status.
    std::chrono::milliseconds limit{};
    std::size_t outputLimit = 0;
    // A snapshot of speech.wav taken during the run, because the recognizer removes its working
    // files once curl returns.
    std::string sentRecording;
    // The JSON back ends: the body curl found.
    std::string sentBody;

    ChildOutcome Run(const std::string& requested, const std::vector<std::string>& given, const std::string& stdinText,
                     std::chrono::milliseconds wait, std::size_t outputBytes) override
    {
        // Everything is recorded before the outcome is produced, so a test can inspect the call
        // even when the run fails.
        ++calls;
        program = requested;
        arguments = given;
        input = stdinText;
        limit = wait;
        outputLimit = outputBytes;
        sentRecording = ReadBytes("speech.wav");
        // Captures whichever converted body a JSON back end wrote; if both exist the later one
        // wins, and if neither exists sentBody keeps its previous value.
        for (const char* body : {"speech.pcm", "speech-16k.wav"}) {
            if (std::filesystem::exists(body))
                sentBody = ReadBytes(body);
        }
        // Works on a copy, so the configured outcome stays the same for every call.
        ChildOutcome ended = outcome;
        if (ended.kind == ChildOutcome::Kind::Exited)
            ended.output = output;
        return ended;
    }
};

// Fixture that sets a good key and plants a decoy answer in a program subfolder, so a reader that
// looked anywhere but the working directory would be caught.
class SpeechRecognizerTest : public testing::SpeechDirectoryTest {
protected:
    void SetUp() override
    {
        SpeechDirectoryTest::SetUp();
        settings.recognitionKey = kGoodKey;
        // A different answer in the program folder must never be the one read.
        std::filesystem::create_directory(Folder() / "program");
        WriteBytes(Folder() / "program" / "speech.xml", "decoy in the program folder\n");
    }

    void Recognize()
    {
        // Each run starts with a recording in the working directory. Afterwards neither the
        // recording nor the XML answer may be left behind, whatever the outcome.
        WriteBytes("speech.wav", "RIFF recording");
        recognizer.RecognizeSpeech();
        EXPECT_FALSE(std::filesystem::exists("speech.wav"));
        EXPECT_FALSE(std::filesystem::exists("speech.xml"));
    }

    RecognitionSettings settings;
    FakeCurl curl;
    std::vector<std::wstring> executed;
    // Declared after settings, curl and executed, so those are constructed first. Tests change
    // settings and reassign curl in place after construction, so every case depends on the
    // recognizer reading them at each call. The 1234 ms value is a distinctive timeout that the
    // tests expect curl to receive.
    SpeechRecognizer recognizer{settings, curl, host,
                                [this](const std::wstring& phrase) { executed.push_back(phrase); },
                                std::chrono::milliseconds(1234)};
};

TEST_F(SpeechRecognizerTest, RunsCurlWithTheRequestAndKeepsTheAddressOffItsCommandLine)
{
    // An explicit host replaces the default address in the URL. The URL appears only in the
    // configuration on standard input, never among the arguments.
    settings.recognitionHost = L"127.0.0.1:8443";
    Recognize();
    ASSERT_EQ(curl.calls, 1);
    EXPECT_EQ(curl.program, "curl");
    // "-q" first: no ~/.curlrc; no file of curl's own: the answer and its status come on standard output.
    EXPECT_EQ(curl.arguments, (std::vector<std::string>{"-q", "-X", "POST", "-H", "Content-Type: audio/x-wav",
                                                        "--data-binary", "@speech.wav", "--max-filesize", "1048576",
                                                        "-w", "\\n%{http_code}", "--config", "-"}));
    // The fake read the bytes Recognize wrote, which shows curl runs while speech.wav still
    // exists.
    EXPECT_EQ(curl.sentRecording, "RIFF recording");
    EXPECT_EQ(curl.limit, std::chrono::milliseconds(1234));
    // 1048576 body bytes allowed by --max-filesize, plus 4 for the newline and the three-digit
    // status that -w appends.
    EXPECT_EQ(curl.outputLimit, (1u << 20) + 4);
    // The uuid is 32 digits from 1 to 9, the form RandomDigits(32) produces; the key is copied
    // unchanged.
    const boost::regex expected("globoff\nurl = \"https://127\\.0\\.0\\.1:8443/asr_xml\\?uuid=[1-9]{32}"
                                "&key=0123456789abcdef0123456789abcdef0123&topic=queries\"\n");
    EXPECT_TRUE(boost::regex_match(curl.input, expected)) << curl.input;
}

// Backslash, double quote, newline, carriage return and tab are escaped for curl's quoted config
// syntax. Brackets, braces and non-ASCII text pass through, because the globoff line stops curl
// from reading them as URL patterns.
TEST(CurlConfiguration, QuotesWhatCurlWouldOtherwiseReadAsSyntax)
{
    struct QuoteCase {
        const wchar_t* key;
        const char* quoted;
    };
    const QuoteCase kCases[] = {
        {L"plain", "plain"},         {L"a\"b", "a\\\"b"}, {L"a\\b", "a\\\\b"}, {L"a\nb\rc\td", "a\\nb\\rc\\td"},
        {L"[ключ]{1}", "[ключ]{1}"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.quoted);
        // The arguments are host, uuid and key. Every expected string here starts with globoff and
        // ends with the topic parameter.
        EXPECT_EQ(CurlConfiguration(L"h", L"7", c.key),
                  std::string("globoff\nurl = \"https://h/asr_xml?uuid=7&key=") + c.quoted + "&topic=queries\"\n");
    }
}

// One run of the XML back end. staleAnswer plants speech.xml beforehand, and curlCalls is 0 when
// the key check stops the request.
struct OutcomeCase {
    const char* name;
    std::wstring key;
    ChildOutcome outcome;
    std::string output;
    bool staleAnswer;
    int curlCalls;
    std::vector<std::wstring> responses;
    std::vector<std::wstring> executed;
};

using K = ChildOutcome::Kind;

// A successful answer with one variant line, whose text becomes the executed phrase.
const std::string kVariantAnswer = "<recognitionResults success=\"1\">\n<variant confidence=\"1\">открыть "
                                   "блокнот</variant>\n</recognitionResults>\n";

// Each case expects exactly one result: a single message, a single executed phrase, or nothing at
// all when a success has no variant. The non-zero exits 7, 22 and 23 give the connection message,
// while the size-limit exit 63 gives the bare unexpected-error message. A malformed body shows its
// last non-empty line, shortened to 456 characters plus an ellipsis. A well-formed answer with a
// non-2xx status shows "HTTP" and the status.
const OutcomeCase kOutcomeCases[] = {
    {"KeyOf35",
     kGoodKey.substr(1),
     {K::Exited, 0},
     Answered(kVariantAnswer),
     false,
     0,
     {L"В конфигурации отсутствует ключ [opt_app_config_magickey]"},
     {}},
    {"KeyOf37",
     kGoodKey + L"4",
     {K::Exited, 0},
     Answered(kVariantAnswer),
     false,
     0,
     {L"В конфигурации отсутствует ключ [opt_app_config_magickey]"},
     {}},
    {"DefaultKey",
     L"0",
     {K::Exited, 0},
     Answered(kVariantAnswer),
     false,
     0,
     {L"В конфигурации отсутствует ключ [opt_app_config_magickey]"},
     {}},
    {"KeyOf36CyrillicCharacters",
     std::wstring(36, L'ж'),
     {K::Exited, 0},
     Answered(kVariantAnswer),
     false,
     1,
     {},
     {L"открыть блокнот"}},
    {"Recognised", kGoodKey, {K::Exited, 0}, Answered(kVariantAnswer), false, 1, {}, {L"открыть блокнот"}},
    // curl failed: what lies in the answer file is not an answer to this request.
    {"AnswerBesideAFailedWrite",
     kGoodKey,
     {K::Exited, 23},
     Answered(kVariantAnswer),
     false,
     1,
     {L"Нет связи с сервисом распознавания. Попробуйте ещё раз"},
     {}},
    {"AnswerBesideAFailedExit",
     kGoodKey,
     {K::Exited, 22},
     Answered(kVariantAnswer),
     false,
     1,
     {L"Нет связи с сервисом распознавания. Попробуйте ещё раз"},
     {}},
    {"AnswerOverTheSizeLimit",
     kGoodKey,
     {K::Exited, 63},
     Answered(kVariantAnswer),
     false,
     1,
     {L"Непредвиденная ошибка. Попробуйте ещё раз"},
     {}},
    {"LongLineOfAMalformedAnswerIsShortened",
     kGoodKey,
     {K::Exited, 0},
     Answered("oops\n" + std::string(600000, 'z')),
     false,
     1,
     {L"Непредвиденная ошибка. Попробуйте ещё раз : " + std::wstring(456, L'z') + L"…"},
     {}},
    {"NotRecognised",
     kGoodKey,
     {K::Exited, 0},
     Answered("<recognitionResults success=\"0\"/>"),
     false,
     1,
     {L"Повторите команду"},
     {}},
    {"NoVariantLine", kGoodKey, {K::Exited, 0}, Answered("<recognitionResults success=\"1\"/>"), false, 1, {}, {}},
    {"MalformedAnswerReadFromTheCurrentDirectory",
     kGoodKey,
     {K::Exited, 0},
     Answered("<html>\n502 Bad Gateway\n\n", 502),
     false,
     1,
     {L"Непредвиденная ошибка. Попробуйте ещё раз : 502 Bad Gateway"},
     {}},
    // Only a successful answer carries a phrase; a malformed one shows its last line whatever its status.
    {"VariantInAnUnavailableAnswer",
     kGoodKey,
     {K::Exited, 0},
     Answered(kVariantAnswer, 503),
     false,
     1,
     {L"Непредвиденная ошибка. Попробуйте ещё раз : HTTP 503"},
     {}},
    {"VariantInARedirection",
     kGoodKey,
     {K::Exited, 0},
     Answered(kVariantAnswer, 302),
     false,
     1,
     {L"Непредвиденная ошибка. Попробуйте ещё раз : HTTP 302"},
     {}},
    {"NotRecognisedInAnError",
     kGoodKey,
     {K::Exited, 0},
     Answered("<recognitionResults success=\"0\"/>", 500),
     false,
     1,
     {L"Непредвиденная ошибка. Попробуйте ещё раз : HTTP 500"},
     {}},
    {"EmptyAnswer",
     kGoodKey,
     {K::Exited, 0},
     Answered(""),
     false,
     1,
     {L"Непредвиденная ошибка. Попробуйте ещё раз : "},
     {}},
    {"AnswerPastTheLimitWithoutASize",
     kGoodKey,
     {K::OutputTooLarge, 0},
     "",
     false,
     1,
     {L"Непредвиденная ошибка. Попробуйте ещё раз"},
     {}},
    {"CurlCannotStart",
     kGoodKey,
     {K::NotStarted, 2},
     "",
     false,
     1,
     {L"Не удалось запустить curl. Установите curl и повторите команду"},
     {}},
    {"ServiceNeverAnswers",
     kGoodKey,
     {K::TimedOut, 0},
     "<recognitionResults succ",
     false,
     1,
     {L"Сервис распознавания не ответил. Попробуйте ещё раз"},
     {}},
    {"ServiceUnreachable",
     kGoodKey,
     {K::Exited, 7},
     "",
     false,
     1,
     {L"Нет связи с сервисом распознавания. Попробуйте ещё раз"},
     {}},
    {"NoStatusAfterASuccessfulExit",
     kGoodKey,
     {K::Exited, 0},
     "",
     false,
     1,
     {L"Ошибка при записи команды. Возможно нет связи с микрофоном"},
     {}},
    {"StaleAnswerOfAnEarlierRequestIsNotRead",
     kGoodKey,
     {K::Exited, 0},
     "",
     true,
     1,
     {L"Ошибка при записи команды. Возможно нет связи с микрофоном"},
     {}},
};

// The fake and the collected output are reset for each case, so call counts, messages and phrases
// belong to that case alone.
TEST_F(SpeechRecognizerTest, ShowsOneMessageOrRunsThePhraseAndRemovesTheWorkingFiles)
{
    for (const auto& c : kOutcomeCases) {
        SCOPED_TRACE(c.name);
        // The key is set per case on the shared settings; an invalid key must stop the run before
        // curl starts.
        settings.recognitionKey = c.key;
        curl = FakeCurl{};
        curl.outcome = c.outcome;
        curl.output = c.output;
        responses.clear();
        executed.clear();
        // The planted answer must be discarded unread: with empty curl output the run reports the
        // recording error, not the planted phrase.
        if (c.staleAnswer)
            WriteBytes("speech.xml", kVariantAnswer);
        Recognize();
        EXPECT_EQ(curl.calls, c.curlCalls);
        EXPECT_EQ(responses, c.responses);
        EXPECT_EQ(executed, c.executed);
    }
}

// Only an answer saved in this run may be read; one that cannot be removed first stops the request.
TEST_F(SpeechRecognizerTest, AnOldAnswerThatCannotBeRemovedIsNeverRead)
{
    // A non-empty directory named speech.xml cannot be removed by a plain file removal, so the
    // recognizer must stop with the recording-error message before starting curl.
    std::filesystem::create_directories("speech.xml/planted");
    WriteBytes("speech.wav", "RIFF recording");
    recognizer.RecognizeSpeech();
    EXPECT_EQ(curl.calls, 0);
    EXPECT_EQ(responses, std::vector<std::wstring>{L"Ошибка при записи команды. Возможно нет связи с микрофоном"});
    EXPECT_TRUE(executed.empty());
}

TEST(RandomDigits, GivesTheCountOfDigitsOneToNine)
{
    // With 2000 digits, every digit from 1 to 9 is practically certain to appear, and the set
    // comparison also proves that no 0 or other character does.
    const std::wstring digits = RandomDigits(2000);
    ASSERT_EQ(digits.size(), 2000u);
    const std::set<wchar_t> seen(digits.begin(), digits.end());
    EXPECT_EQ(seen, (std::set<wchar_t>{L'1', L'2', L'3', L'4', L'5', L'6', L'7', L'8', L'9'}));
    EXPECT_EQ(RandomDigits(0), L"");
}

TEST(RandomDigits, RepeatsWithinOneSecondBecauseTheSeedIsTheTime)
{
    // Retried until both calls fall into one second; a tick between them proves nothing.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::time_t before = std::time(nullptr);
        const std::wstring first = RandomDigits(32);
        const std::wstring second = RandomDigits(32);
        // Equal outputs count only when no second boundary fell between the two calls; five tries
        // make a tick during every one of them unlikely.
        if (std::time(nullptr) == before) {
            EXPECT_EQ(first, second);
            return;
        }
    }
    FAIL() << "the clock ticked between every pair of calls";
}

} // namespace
} // namespace malvory

namespace malvory {
namespace {

// Matching ignores case for the two named protocols. Anything else falls back to Xml, including
// the empty string and names carrying extra text.
TEST(ChosenProtocol, NamesTheTwoNewBackEndsAndReadsEverythingElseAsTheOriginal)
{
    struct Row {
        const wchar_t* value;
        RecognitionProtocol protocol;
    };
    const Row rows[] = {
        {L"xml", RecognitionProtocol::Xml},
        {L"speechkit", RecognitionProtocol::SpeechKit},
        {L"SpeechKit", RecognitionProtocol::SpeechKit},
        {L"whisper", RecognitionProtocol::Whisper},
        {L"WHISPER", RecognitionProtocol::Whisper},
        {L"", RecognitionProtocol::Xml},
        {L"whisper.cpp", RecognitionProtocol::Xml},
        {L"yandex", RecognitionProtocol::Xml},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(EncodeUtf8(row.value));
        EXPECT_EQ(ChosenProtocol(row.value), row.protocol);
    }
}

// Only the configuration differs between rows; the arguments, with https as the only protocol and
// the 1 MiB cap, stay fixed.
TEST(SpeechKitRequest, SendsTheLpcmBodyWithTheKeyInAHeaderOnStandardInput)
{
    const std::vector<std::string> arguments = {"-q",
                                                "-X",
                                                "POST",
                                                "-H",
                                                "Content-Type: application/octet-stream",
                                                "--data-binary",
                                                "@speech.pcm",
                                                "--proto",
                                                "=https",
                                                "--max-filesize",
                                                "1048576",
                                                "-w",
                                                "\\n%{http_code}",
                                                "--config",
                                                "-"};
    struct Row {
        const char* name;
        std::wstring host;
        std::wstring folder;
        std::wstring key;
        std::string configuration;
    };
    // An empty host selects the default cloud address, and an empty folder adds no folderId. A
    // given folder is percent-encoded (& as %26, space as %20), while the key is escaped only for
    // the quoted header line.
    const Row rows[] = {
        {"CloudHostWithoutFolder", L"", L"", L"AQVN1-key",
         "globoff\nurl = \"https://stt.api.cloud.yandex.net/speech/v1/stt:recognize?lang=ru-RU&topic=general"
         "&format=lpcm&sampleRateHertz=16000\"\nheader = \"Authorization: Api-Key AQVN1-key\"\n"},
        {"OwnHostAndFolder", L"127.0.0.1:8443", L"b1g&x y", L"k\"\\",
         "globoff\nurl = \"https://127.0.0.1:8443/speech/v1/stt:recognize?lang=ru-RU&topic=general"
         "&format=lpcm&sampleRateHertz=16000&folderId=b1g%26x%20y\"\nheader = \"Authorization: Api-Key "
         "k\\\"\\\\\"\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const CurlRequest request = SpeechKitRequest(row.host, row.folder, row.key);
        EXPECT_EQ(request.arguments, arguments);
        EXPECT_EQ(request.configuration, row.configuration);
    }
}

// Every request posts the 16 kHz file as a form field together with the language and a JSON
// response format. Plain http is allowed here, unlike the https-only SpeechKit request.
TEST(WhisperRequest, SpeaksWhisperCppOrTheOpenAiFormByThePath)
{
    const std::vector<std::string> arguments = {"-q",
                                                "-F",
                                                "file=@speech-16k.wav;type=audio/wav",
                                                "-F",
                                                "language=ru",
                                                "-F",
                                                "response_format=json",
                                                "--proto",
                                                "=http,https",
                                                "--max-filesize",
                                                "1048576",
                                                "-w",
                                                "\\n%{http_code}",
                                                "--config",
                                                "-"};
    struct Row {
        const char* name;
        std::wstring url;
        std::wstring key;
        std::string configuration;
    };
    // A transcription path adds the model as a form-string field, which curl sends literally, so
    // the '@' and '<' in the test model are not taken as file references. A non-empty key adds a
    // Bearer header after it; an empty key adds none.
    const Row rows[] = {
        {"WhisperCppWithoutKey", L"http://127.0.0.1:8080/inference", L"",
         "globoff\nurl = \"http://127.0.0.1:8080/inference\"\n"},
        {"WhisperCppWithKey", L"http://h/inference", L"secret",
         "globoff\nurl = \"http://h/inference\"\nheader = \"Authorization: Bearer secret\"\n"},
        {"OpenAiForm", L"http://127.0.0.1:8000/v1/audio/transcriptions", L"",
         "globoff\nurl = \"http://127.0.0.1:8000/v1/audio/transcriptions\"\nform-string = \"model=@m<\"\n"},
        {"OpenAiFormWithQueryAndKey", L"https://h/api/v1/audio/transcriptions?x=1", L"sk",
         "globoff\nurl = \"https://h/api/v1/audio/transcriptions?x=1\"\nform-string = \"model=@m<\"\n"
         "header = \"Authorization: Bearer sk\"\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const CurlRequest request = WhisperRequest(row.url, L"@m<", row.key);
        EXPECT_EQ(request.arguments, arguments);
        EXPECT_EQ(request.configuration, row.configuration);
    }
}

// The prompt goes to curl as a form-string on standard input: sent as written, never read as a file or a type.
TEST(WhisperRequest, SendsThePromptLiterallyAndNoFieldWithoutOne)
{
    // Every expected configuration begins with the inference URL and has no key header, since the
    // key passed is empty.
    const std::string head = "globoff\nurl = \"http://h/inference\"\n";
    struct Row {
        const char* name;
        std::wstring prompt;
        std::string configuration;
    };
    const Row rows[] = {
        {"None", L"", head},
        {"Phrases", L"открыть, браузер", head + "form-string = \"prompt=открыть, браузер\"\n"},
        {"AtSign", L"@/etc/passwd", head + "form-string = \"prompt=@/etc/passwd\"\n"},
        {"LessThan", L"<speech.wav", head + "form-string = \"prompt=<speech.wav\"\n"},
        {"SemicolonAndQuotes", L"a;type=text/html, \"b\" \\c",
         head + "form-string = \"prompt=a;type=text/html, \\\"b\\\" \\\\c\"\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const CurlRequest request = WhisperRequest(L"http://h/inference", L"whisper-1", L"", row.prompt);
        // The prompt changes only the configuration; the arguments match those of a request built
        // without a prompt.
        EXPECT_EQ(request.arguments, WhisperRequest(L"http://h/inference", L"whisper-1", L"").arguments);
        EXPECT_EQ(request.configuration, row.configuration);
    }
}

TEST(IsOpenAiTranscriptionAddress, LooksAtThePathOnly)
{
    struct Row {
        const wchar_t* url;
        bool openAi;
    };
    const Row rows[] = {
        {L"http://127.0.0.1:8000/v1/audio/transcriptions", true},
        {L"https://api.example/openai/v1/audio/transcriptions", true},
        {L"http://h/v1/audio/transcriptions?model=x#top", true},
        {L"http://127.0.0.1:8080/inference", false},
        {L"http://h/v1/audio/transcriptions/", false},
        {L"http://h/v1/audio/translations", false},
        {L"http://h/inference?next=/v1/audio/transcriptions", false},
        {L"http://v1/audio/transcriptions", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(EncodeUtf8(row.url));
        EXPECT_EQ(IsOpenAiTranscriptionAddress(row.url), row.openAi);
    }
}

// One run of a JSON back end. Unlike OutcomeCase, it names the protocol and has no stale-answer
// flag.
struct JsonCase {
    const char* name;
    RecognitionProtocol protocol;
    std::wstring key;
    ChildOutcome outcome;
    std::string output;
    int curlCalls;
    std::vector<std::wstring> responses;
    std::vector<std::wstring> executed;
};

// The prefix for messages that carry a detail: the service's error message, the last line of a
// body that is not JSON, or "HTTP" and the status.
const std::wstring kUnexpected = L"Непредвиденная ошибка. Попробуйте ещё раз : ";
constexpr auto kSk = RecognitionProtocol::SpeechKit;
constexpr auto kWh = RecognitionProtocol::Whisper;

// The phrase is trimmed and stripped of surrounding quotes and punctuation, so " Открыть браузер."
// runs as "Открыть браузер". Any 2xx status, such as 203, counts as success. Whisper accepts any
// key, even an empty one, while SpeechKit refuses the default "0". Statuses 401 and 403 give the
// rejected-key message whatever the body says. Output without a status line gives the same
// recording-error message as in the XML table.
const JsonCase kJsonCases[] = {
    {"SpeechKitPhrase",
     kSk,
     kGoodKey,
     {K::Exited, 0},
     Answered(R"({"result":"открыть блокнот"})"),
     1,
     {},
     {L"открыть блокнот"}},
    {"WhisperPhrase",
     kWh,
     L"0",
     {K::Exited, 0},
     Answered(R"({"text":" Открыть браузер."})"),
     1,
     {},
     {L"Открыть браузер"}},
    {"SpeechKitAnyNonEmptyKey",
     kSk,
     L"short",
     {K::Exited, 0},
     Answered(R"({"result":"«Который час?»"})"),
     1,
     {},
     {L"Который час"}},
    {"AnySuccessStatus", kWh, L"", {K::Exited, 0}, Answered(R"({"text":"который час"})", 203), 1, {}, {L"который час"}},
    {"SpeechKitWithoutKey",
     kSk,
     L"0",
     {K::Exited, 0},
     Answered(R"({"result":"x"})"),
     0,
     {L"В конфигурации отсутствует ключ [opt_app_config_magickey]"},
     {}},
    {"EmptyResult", kSk, kGoodKey, {K::Exited, 0}, Answered(R"({"result":""})"), 1, {L"Повторите команду"}, {}},
    {"OnlyPunctuation", kWh, L"", {K::Exited, 0}, Answered(R"({"text":" ..."})"), 1, {L"Повторите команду"}, {}},
    {"ServiceError",
     kSk,
     kGoodKey,
     {K::Exited, 0},
     Answered(R"({"error_code":"BAD_REQUEST","error_message":"audio should be less than 30s"})", 400),
     1,
     {kUnexpected + L"audio should be less than 30s"},
     {}},
    {"KeyRefused401",
     kSk,
     kGoodKey,
     {K::Exited, 0},
     Answered(R"({"error_code":"UNAUTHORIZED","error_message":"Unknown api key"})", 401),
     1,
     {L"Сервис распознавания отклонил ключ. Проверьте [opt_app_config_magickey]"},
     {}},
    {"KeyRefused403",
     kWh,
     L"sk-1",
     {K::Exited, 0},
     Answered("Forbidden", 403),
     1,
     {L"Сервис распознавания отклонил ключ. Проверьте [opt_app_config_magickey]"},
     {}},
    {"NotJson",
     kWh,
     L"",
     {K::Exited, 0},
     Answered("<html>\n<h1>502 Bad Gateway</h1>\n", 502),
     1,
     {kUnexpected + L"<h1>502 Bad Gateway</h1>"},
     {}},
    // Only a successful answer carries a phrase to run.
    {"TextInAnUnavailableAnswer",
     kWh,
     L"",
     {K::Exited, 0},
     Answered(R"({"text": "который час"})", 503),
     1,
     {kUnexpected + L"HTTP 503"},
     {}},
    {"TextInARedirection",
     kSk,
     kGoodKey,
     {K::Exited, 0},
     Answered(R"({"result": "который час"})", 302),
     1,
     {kUnexpected + L"HTTP 302"},
     {}},
    {"NotJsonInCyrillic",
     kWh,
     L"",
     {K::Exited, 0},
     Answered("Ошибка сервера\nМодель не загружена\n", 500),
     1,
     {kUnexpected + L"Модель не загружена"},
     {}},
    {"AnswerOverTheSizeLimit",
     kWh,
     L"",
     {K::Exited, 63},
     Answered(R"({"text":"x"})"),
     1,
     {L"Непредвиденная ошибка. Попробуйте ещё раз"},
     {}},
    {"AnswerPastTheLimitWithoutASize",
     kSk,
     kGoodKey,
     {K::OutputTooLarge, 0},
     "",
     1,
     {L"Непредвиденная ошибка. Попробуйте ещё раз"},
     {}},
    {"ServiceNeverAnswers",
     kSk,
     kGoodKey,
     {K::TimedOut, 0},
     "",
     1,
     {L"Сервис распознавания не ответил. Попробуйте ещё раз"},
     {}},
    {"ServiceUnreachable",
     kWh,
     L"",
     {K::Exited, 7},
     Answered(R"({"text":"x"})"),
     1,
     {L"Нет связи с сервисом распознавания. Попробуйте ещё раз"},
     {}},
    {"CurlCannotStart",
     kSk,
     kGoodKey,
     {K::NotStarted, 2},
     "",
     1,
     {L"Не удалось запустить curl. Установите curl и повторите команду"},
     {}},
    {"NoStatus",
     kWh,
     L"",
     {K::Exited, 0},
     R"({"text":"x"})",
     1,
     {L"Ошибка при записи команды. Возможно нет связи с микрофоном"},
     {}},
};

// 0.1 s of a 440 Hz tone, as the capture writes it.
std::string CapturedRecording()
{
    // 4410 frames at 44100 Hz is 0.1 s. Each frame repeats the same 16-bit sample on two channels,
    // low byte first, at an amplitude of 8000.
    std::vector<std::uint8_t> samples;
    for (int i = 0; i < 4410; ++i) {
        const auto value = static_cast<std::int16_t>(8000 * std::sin(i * 2 * 3.14159265 * 440 / 44100));
        for (int channel = 0; channel < 2; ++channel) {
            samples.push_back(static_cast<std::uint8_t>(value));
            samples.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(value) >> 8));
        }
    }
    // The data size is 4410 frames × 2 channels × 2 bytes = 17640 bytes.
    const auto header = EncodeWaveHeader(WaveFormat{}, static_cast<std::uint32_t>(samples.size()));
    return std::string(header.begin(), header.end()) + std::string(samples.begin(), samples.end());
}

// Serializes 16-bit samples low byte first, matching the expected raw and WAV bodies.
std::string LittleEndian(const std::vector<std::int16_t>& samples)
{
    std::string bytes;
    for (const std::int16_t sample : samples) {
        bytes.push_back(static_cast<char>(sample & 0xFF));
        bytes.push_back(static_cast<char>((static_cast<std::uint16_t>(sample) >> 8) & 0xFF));
    }
    return bytes;
}

TEST_F(SpeechRecognizerTest, JsonBackEndsShowOneMessageOrRunTheCleanedPhraseAndRemoveTheirFiles)
{
    for (const auto& c : kJsonCases) {
        SCOPED_TRACE(c.name);
        // Maps the table's enum to the setting string that the recognizer parses.
        settings.recognitionProtocol = c.protocol == kSk ? L"speechkit" : L"whisper";
        settings.recognitionKey = c.key;
        curl = FakeCurl{};
        curl.outcome = c.outcome;
        curl.output = c.output;
        responses.clear();
        executed.clear();
        // A real capture is written so the JSON back ends have audio to convert; afterwards the
        // recording and both converted files must be gone.
        WriteBytes("speech.wav", CapturedRecording());
        recognizer.RecognizeSpeech();
        EXPECT_EQ(curl.calls, c.curlCalls);
        EXPECT_EQ(responses, c.responses);
        EXPECT_EQ(executed, c.executed);
        for (const char* file : {"speech.wav", "speech.pcm", "speech-16k.wav"})
            EXPECT_FALSE(std::filesystem::exists(file)) << file;
    }
}

TEST_F(SpeechRecognizerTest, JsonBackEndsSendTheRecordingAt16KilohertzMono)
{
    const std::string recording = CapturedRecording();
    // Skips a 46-byte header, the size these tests take EncodeWaveHeader to produce for the
    // capture format, leaving only the samples.
    const std::vector<std::uint8_t> captured(recording.begin() + 46, recording.end());
    const std::string expected = LittleEndian(ResampleForRecognition(captured));
    // 4410 × 16000 / 44100 = 1600 mono samples, which at 2 bytes each is 3200 bytes.
    ASSERT_EQ(expected.size(), 1600u * 2);
    // Mono 16 kHz 16-bit: 16000 samples × 2 bytes gives the byte rate of 32000 and a block of 2.
    const WaveFormat mono16k{1, 1, 16000, 32000, 2, 16, 0};
    const auto header = EncodeWaveHeader(mono16k, static_cast<std::uint32_t>(expected.size()));

    struct Row {
        const wchar_t* protocol;
        std::string body;
    };
    // SpeechKit receives the bare samples; whisper receives the same samples behind a mono 16 kHz
    // WAV header.
    const Row rows[] = {{L"speechkit", expected}, {L"whisper", std::string(header.begin(), header.end()) + expected}};
    for (const auto& row : rows) {
        SCOPED_TRACE(EncodeUtf8(row.protocol));
        settings.recognitionProtocol = row.protocol;
        curl = FakeCurl{};
        // The answer carries both result and text, so either back end finds a phrase.
        curl.output = Answered(R"({"result":"x","text":"x"})");
        WriteBytes("speech.wav", recording);
        recognizer.RecognizeSpeech();
        EXPECT_EQ(curl.sentBody, row.body);
        EXPECT_EQ(curl.limit, std::chrono::milliseconds(1234));
    }
}

// An answer and a status that an older version saved, or that someone planted, are never read.
TEST_F(SpeechRecognizerTest, JsonBackEndsNeverReadAnAnswerOrStatusLeftFromBefore)
{
    // Planted files of the kind a JSON back end might read. With empty curl output there is no
    // status, so the run must report the recording error rather than run the planted phrase.
    WriteBytes("speech.json", R"({"result":"открыть блокнот","text":"открыть блокнот"})");
    WriteBytes("speech.head", "HTTP/1.1 200 OK\r\n\r\n");
    for (const wchar_t* protocol : {L"speechkit", L"whisper"}) {
        SCOPED_TRACE(EncodeUtf8(protocol));
        settings.recognitionProtocol = protocol;
        curl = FakeCurl{};
        responses.clear();
        WriteBytes("speech.wav", CapturedRecording());
        recognizer.RecognizeSpeech();
        EXPECT_EQ(curl.calls, 1);
        EXPECT_EQ(responses, std::vector<std::wstring>{L"Ошибка при записи команды. Возможно нет связи с микрофоном"});
        EXPECT_TRUE(executed.empty());
    }
}

// The original protocol's answer file is the program's own: a link planted while curl ran is replaced, and
// nothing is written through it.
TEST_F(SpeechRecognizerTest, AnAnswerFileLinkPlantedWhileCurlRunsIsNotWrittenThrough)
{
    WriteBytes("victim.txt", "victim\n");
    // Creates speech.xml as a link to victim.txt during the run, after any earlier removal, and
    // then answers successfully.
    struct PlantingCurl final : public ChildProcessRunner {
        ChildOutcome Run(const std::string&, const std::vector<std::string>&, const std::string&,
                         std::chrono::milliseconds, std::size_t) override
        {
            std::filesystem::create_symlink("victim.txt", "speech.xml");
            return {ChildOutcome::Kind::Exited, 0, Answered(kVariantAnswer)};
        }
    } planting;
    // No timeout argument here, so the recognizer's default applies; the fixture's recognizer is
    // not used.
    SpeechRecognizer planted{settings, planting, host,
                             [this](const std::wstring& phrase) { executed.push_back(phrase); }};
    WriteBytes("speech.wav", "RIFF recording");
    planted.RecognizeSpeech();
    // The victim must stay unchanged, the answer must still be recognised, and no link may remain;
    // symlink_status inspects the link itself rather than its target.
    EXPECT_EQ(ReadBytes("victim.txt"), "victim\n");
    EXPECT_EQ(executed, std::vector<std::wstring>{L"открыть блокнот"});
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("speech.xml")));
}

// The original protocol keeps its own host and files even when the new keys are set.
TEST_F(SpeechRecognizerTest, OriginalProtocolUsesItsOwnHostUnlessOneIsSet)
{
    // An unknown protocol falls back to the XML back end, which ignores the folder and, with no
    // host set, uses its default address.
    settings.recognitionProtocol = L"anything";
    settings.recognitionFolder = L"folder";
    Recognize();
    // CurlArguments() with no arguments gives the XML request's argument list.
    EXPECT_EQ(curl.arguments, CurlArguments());
    EXPECT_TRUE(curl.input.starts_with("globoff\nurl = \"https://asr.yandex.net/asr_xml?uuid=")) << curl.input;
}

// A recording as the capture writes it: `seconds` of stereo at 44.1 kHz, all samples `value`.
std::string ConstantRecording(double seconds, std::int16_t value)
{
    // The frame count truncates toward zero. Stereo doubles the sample count, so one second gives
    // 88200 samples, or 176400 bytes.
    const std::size_t frames = static_cast<std::size_t>(seconds * 44100);
    std::string samples;
    for (std::size_t i = 0; i < frames * 2; ++i) {
        samples.push_back(static_cast<char>(value & 0xFF));
        samples.push_back(static_cast<char>((static_cast<std::uint16_t>(value) >> 8) & 0xFF));
    }
    const auto header = EncodeWaveHeader(WaveFormat{}, static_cast<std::uint32_t>(samples.size()));
    return std::string(header.begin(), header.end()) + samples;
}

// With the aids on, silence (or a mere offset) is not sent on any back end; off, it is sent as ever.
TEST_F(SpeechRecognizerTest, ScreeningKeepsASilentRecordingFromTheService)
{
    // The provider lambda captures aids by reference, so setting aids.screen in each row reaches
    // the recognizer whenever it asks for the aids.
    RecognitionAids aids;
    SpeechRecognizer screened{settings,
                              curl,
                              host,
                              [this](const std::wstring& phrase) { executed.push_back(phrase); },
                              std::chrono::milliseconds(1234),
                              [&aids] { return aids; }};
    struct Row {
        const char* name;
        const wchar_t* protocol;
        std::string recording;
        bool screen;
        int curlCalls;
        std::vector<std::wstring> responses;
    };
    // Zero seconds yields a header with no samples.
    const std::string headerOnly = ConstantRecording(0, 0);
    // A constant value such as 700 is an offset rather than sound, so it is screened like zeros. A
    // 440 Hz tone passes on both back ends, and with screening off even a header-only recording is
    // sent.
    const Row rows[] = {
        {"XmlHeaderOnly", L"xml", headerOnly, true, 0, {L"Ничего не слышно. Повторите команду"}},
        {"XmlOffset", L"xml", ConstantRecording(1, 700), true, 0, {L"Ничего не слышно. Повторите команду"}},
        {"SpeechKitZeros", L"speechkit", ConstantRecording(1, 0), true, 0, {L"Ничего не слышно. Повторите команду"}},
        {"WhisperZeros", L"whisper", ConstantRecording(1, 0), true, 0, {L"Ничего не слышно. Повторите команду"}},
        {"WhisperSound", L"whisper", CapturedRecording(), true, 1, {}},
        {"XmlSound", L"xml", CapturedRecording(), true, 1, {}},
        // Off: today's behaviour, silence is sent.
        {"XmlHeaderOnlyUnscreened", L"xml", headerOnly, false, 1, {}},
        {"WhisperZerosUnscreened", L"whisper", ConstantRecording(1, 0), false, 1, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        settings.recognitionProtocol = row.protocol;
        aids.screen = row.screen;
        curl = FakeCurl{};
        // The XML back end needs the variant answer; the JSON back ends share one answer holding
        // both fields.
        curl.output =
            Answered(std::wstring_view(row.protocol) == L"xml" ? kVariantAnswer : R"({"result":"x","text":"x"})");
        responses.clear();
        executed.clear();
        WriteBytes("speech.wav", row.recording);
        screened.RecognizeSpeech();
        EXPECT_EQ(curl.calls, row.curlCalls);
        EXPECT_EQ(responses, row.responses);
        // Every recording that reaches curl yields one executed phrase, since each answer carries
        // one.
        EXPECT_EQ(executed.size(), static_cast<std::size_t>(row.curlCalls));
        for (const char* file : {"speech.wav", "speech.xml", "speech.pcm", "speech-16k.wav"})
            EXPECT_FALSE(std::filesystem::exists(file)) << file;
    }
}

// A transcript invented on silence counts as no phrase when screened; a command with such words still runs.
TEST_F(SpeechRecognizerTest, ScreeningTakesAnInventedTranscriptForNothingHeard)
{
    RecognitionAids aids;
    SpeechRecognizer screened{settings,
                              curl,
                              host,
                              [this](const std::wstring& phrase) { executed.push_back(phrase); },
                              std::chrono::milliseconds(1234),
                              [&aids] { return aids; }};
    struct Row {
        const char* name;
        const wchar_t* protocol;
        std::string answer;
        bool screen;
        std::vector<std::wstring> responses;
        std::vector<std::wstring> executed;
    };
    // Builds a full XML answer with a declaration and a single variant holding the given text.
    const auto variant = [](const std::string& text) {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<recognitionResults success=\"1\">\n"
               "<variant confidence=\"1\">" +
               text + "</variant>\n</recognitionResults>\n";
    };
    // With screening on, transcripts typical of silence and an empty variant give the
    // repeat-command message. A phrase that merely contains such words still runs, losing only its
    // final period. With screening off, the same texts run unchanged.
    const Row rows[] = {
        {"WhisperCredit", L"whisper", R"({"text":" Субтитры сделал DimaTorzok"})", true, {L"Повторите команду"}, {}},
        {"SpeechKitOutro", L"speechkit", R"({"result":"Продолжение следует..."})", true, {L"Повторите команду"}, {}},
        {"XmlOutro", L"xml", variant("Спасибо за просмотр!"), true, {L"Повторите команду"}, {}},
        {"XmlEmptyVariant", L"xml", variant(""), true, {L"Повторите команду"}, {}},
        {"WhisperCommandWithTheWords",
         L"whisper",
         R"({"text":"Открыть продолжение следует."})",
         true,
         {},
         {L"Открыть продолжение следует"}},
        {"XmlCommand", L"xml", variant("открыть блокнот"), true, {}, {L"открыть блокнот"}},
        // Off: the invention runs as a phrase, as ever.
        {"WhisperCreditUnscreened",
         L"whisper",
         R"({"text":"Субтитры сделал DimaTorzok"})",
         false,
         {},
         {L"Субтитры сделал DimaTorzok"}},
        {"XmlOutroUnscreened", L"xml", variant("Спасибо за просмотр!"), false, {}, {L"Спасибо за просмотр!"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        settings.recognitionProtocol = row.protocol;
        aids.screen = row.screen;
        curl = FakeCurl{};
        curl.output = Answered(row.answer);
        responses.clear();
        executed.clear();
        WriteBytes("speech.wav", CapturedRecording());
        screened.RecognizeSpeech();
        EXPECT_EQ(curl.calls, 1);
        EXPECT_EQ(responses, row.responses);
        EXPECT_EQ(executed, row.executed);
    }
}

// The prompt reaches the whisper request only; the other back ends' requests stay as they were.
TEST_F(SpeechRecognizerTest, ThePromptGoesToTheWhisperBackEndsOnly)
{
    // Screening on, with a prompt holding a comma and an '@' that must arrive exactly as written.
    const RecognitionAids aids{true, L"открыть, @браузер"};
    SpeechRecognizer prompted{settings,
                              curl,
                              host,
                              [this](const std::wstring& phrase) { executed.push_back(phrase); },
                              std::chrono::milliseconds(1234),
                              [&aids] { return aids; }};
    for (const wchar_t* protocol : {L"xml", L"speechkit", L"whisper"}) {
        SCOPED_TRACE(EncodeUtf8(protocol));
        settings.recognitionProtocol = protocol;
        curl = FakeCurl{};
        curl.output = Answered(R"({"result":"x","text":"x"})");
        WriteBytes("speech.wav", CapturedRecording());
        prompted.RecognizeSpeech();
        // The whisper request is rebuilt from the same settings, key and prompt, so its arguments
        // and configuration must match exactly. The other back ends must carry no prompt text at
        // all.
        if (std::wstring_view(protocol) == L"whisper") {
            const CurlRequest request =
                WhisperRequest(settings.recognitionUrl, settings.recognitionModel, kGoodKey, aids.prompt);
            EXPECT_EQ(curl.arguments, request.arguments);
            EXPECT_EQ(curl.input, request.configuration);
            EXPECT_NE(curl.input.find("\nform-string = \"prompt=открыть, @браузер\"\n"), std::string::npos);
        } else {
            EXPECT_EQ(curl.input.find("prompt"), std::string::npos) << curl.input;
        }
    }
}

} // namespace
} // namespace malvory
