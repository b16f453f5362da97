/*
 * Tests SpeechRecognizer against FakeCurl, a runner that only records the call. The recognizer
 * writes the request settings to curl's standard input, and sends speech.wav and reads speech.xml
 * in the current directory. Each curl outcome and answer must become either one shown message or
 * one executed phrase, with both working files removed afterwards. Recognize wraps one run, and
 * the outcome table drives one run per row with a reset fake. CurlConfiguration quoting and
 * RandomDigits, whose seed is the time, are covered too.
 */
#include "SpeechTestSupport.h"

#include "config/SettingsStore.h"
#include "platform/ChildProcess.h"
#include "speech/SpeechRecognizer.h"

#include <boost/regex.hpp>
#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <set>

namespace malvory {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

// 36 characters. Keys of 35 or 37 characters and the value "0" are refused before curl runs; any
// 36 characters pass, Cyrillic included.
const std::wstring kGoodKey = L"0123456789abcdef0123456789abcdef0123";

// Stands in for curl: records the call, saves the given answer in the current directory, ends as told.
class FakeCurl final : public ChildProcessRunner {
public:
    // Returned unchanged from every Run; a clean exit with code 0 unless a row sets another.
    ChildOutcome outcome{ChildOutcome::Kind::Exited, 0};
    // When set, written to speech.xml in the current directory during Run, as curl's -o would;
    // nullopt leaves no file.
    std::optional<std::string> answer;

    int calls = 0;
    std::string program;
    std::vector<std::string> arguments;
    std::string input;
    std::chrono::milliseconds limit{};
    // Read while Run executes, so it holds what speech.wav contained before the recognizer deleted
    // it.
    std::string sentRecording;

    ChildOutcome Run(const std::string& requested, const std::vector<std::string>& given, const std::string& stdinText,
                     std::chrono::milliseconds wait) override
    {
        ++calls;
        program = requested;
        arguments = given;
        input = stdinText;
        limit = wait;
        sentRecording = ReadBytes("speech.wav");
        if (answer)
            WriteBytes("speech.xml", *answer);
        return outcome;
    }
};

class SpeechRecognizerTest : public testing::SpeechDirectoryTest {
protected:
    void SetUp() override
    {
        SpeechDirectoryTest::SetUp();
        settings.recognitionKey = kGoodKey;
        // A different answer in the program folder must never be the one read.
        std::filesystem::create_directory(Folder() / "program");
        WriteBytes(Folder() / "program" / "speech.xml", "decoy in the program folder\n");
        settings.exeFolder = (Folder() / "program").wstring();
    }

    void Recognize()
    {
        WriteBytes("speech.wav", "RIFF recording");
        recognizer.RecognizeSpeech();
        // Both working files must be gone after every outcome, failures included.
        EXPECT_FALSE(std::filesystem::exists("speech.wav"));
        EXPECT_FALSE(std::filesystem::exists("speech.xml"));
    }

    SettingsStore settings;
    FakeCurl curl;
    std::vector<std::wstring> executed;
    // The phrase callback records instead of running anything, and 1234 ms is the wait the fake
    // must receive.
    SpeechRecognizer recognizer{settings, curl, [this](const std::wstring& phrase) { executed.push_back(phrase); },
                                std::chrono::milliseconds(1234)};
};

TEST_F(SpeechRecognizerTest, RunsCurlWithTheRequestAndKeepsTheAddressOffItsCommandLine)
{
    settings.recognitionHost = L"127.0.0.1:8443";
    Recognize();
    ASSERT_EQ(curl.calls, 1);
    EXPECT_EQ(curl.program, "curl");
    // The URL and key never appear among the arguments; "--config -" makes curl read them from
    // standard input. --max-filesize caps the answer at 1048576 bytes, 1024 × 1024.
    EXPECT_EQ(curl.arguments, (std::vector<std::string>{"-X", "POST", "-H", "Content-Type: audio/x-wav",
                                                        "--data-binary", "@speech.wav", "-o", "speech.xml",
                                                        "--max-filesize", "1048576", "--config", "-"}));
    EXPECT_EQ(curl.sentRecording, "RIFF recording");
    EXPECT_EQ(curl.limit, std::chrono::milliseconds(1234));
    const boost::regex expected("globoff\nurl = \"https://127\\.0\\.0\\.1:8443/asr_xml\\?uuid=[1-9]{32}"
                                "&key=0123456789abcdef0123456789abcdef0123&topic=queries\"\n");
    EXPECT_TRUE(boost::regex_match(curl.input, expected)) << curl.input;
}

TEST(CurlConfiguration, QuotesWhatCurlWouldOtherwiseReadAsSyntax)
{
    struct QuoteCase {
        const wchar_t* key;
        const char* quoted;
    };
    // Backslash and double quote are escaped, and newline, CR and tab become \n, \r and \t, so a
    // key cannot end the quoted url line. Brackets and braces stay as they are, since globoff
    // turns off curl's URL globbing.
    const QuoteCase kCases[] = {
        {L"plain", "plain"},
        {L"a\"b", "a\\\"b"},
        {L"a\\b", "a\\\\b"},
        {L"a\nb\rc\td", "a\\nb\\rc\\td"},
        {L"[ключ]{1}", "[ключ]{1}"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.quoted);
        EXPECT_EQ(CurlConfiguration(L"h", L"7", c.key),
                  std::string("globoff\nurl = \"https://h/asr_xml?uuid=7&key=") + c.quoted + "&topic=queries\"\n");
    }
}

struct OutcomeCase {
    const char* name;
    std::wstring key;
    ChildOutcome outcome;
    std::optional<std::string> answer;
    // When true, a good answer already sits in speech.xml before the run; it must be removed, not
    // read.
    bool staleAnswer;
    // 0 when the key is refused before curl starts.
    int curlCalls;
    std::vector<std::wstring> responses;
    std::vector<std::wstring> executed;
};

using K = ChildOutcome::Kind;

const std::string kVariantAnswer =
    "<recognitionResults success=\"1\">\n<variant confidence=\"1\">открыть блокнот</variant>\n</recognitionResults>\n";

// Exit codes 22, 23 and 7 all show the no-connection message, even with a good answer on disk. A
// timeout wins over a partial answer file. A recognised answer without a variant line shows
// nothing and runs nothing. A malformed answer's last line follows " : ", and a long one is cut to
// 456 characters plus an ellipsis.
const OutcomeCase kOutcomeCases[] = {
    {"KeyOf35", kGoodKey.substr(1), {K::Exited, 0}, kVariantAnswer, false, 0,
     {L"В конфигурации отсутствует ключ [opt_app_config_magickey]"}, {}},
    {"KeyOf37", kGoodKey + L"4", {K::Exited, 0}, kVariantAnswer, false, 0,
     {L"В конфигурации отсутствует ключ [opt_app_config_magickey]"}, {}},
    {"DefaultKey", L"0", {K::Exited, 0}, kVariantAnswer, false, 0,
     {L"В конфигурации отсутствует ключ [opt_app_config_magickey]"}, {}},
    {"KeyOf36CyrillicCharacters", std::wstring(36, L'ж'), {K::Exited, 0}, kVariantAnswer, false, 1, {},
     {L"открыть блокнот"}},
    {"Recognised", kGoodKey, {K::Exited, 0}, kVariantAnswer, false, 1, {}, {L"открыть блокнот"}},
    // curl failed: what lies in the answer file is not an answer to this request.
    {"AnswerBesideAFailedWrite", kGoodKey, {K::Exited, 23}, kVariantAnswer, false, 1,
     {L"Нет связи с сервисом распознавания. Попробуйте ещё раз"}, {}},
    {"AnswerBesideAFailedExit", kGoodKey, {K::Exited, 22}, kVariantAnswer, false, 1,
     {L"Нет связи с сервисом распознавания. Попробуйте ещё раз"}, {}},
    {"AnswerOverTheSizeLimit", kGoodKey, {K::Exited, 63}, kVariantAnswer, false, 1,
     {L"Непредвиденная ошибка. Попробуйте ещё раз"}, {}},
    {"LongLineOfAMalformedAnswerIsShortened", kGoodKey, {K::Exited, 0}, "oops\n" + std::string(600000, 'z'),
     false, 1, {L"Непредвиденная ошибка. Попробуйте ещё раз : " + std::wstring(456, L'z') + L"…"}, {}},
    {"NotRecognised", kGoodKey, {K::Exited, 0}, "<recognitionResults success=\"0\"/>", false, 1,
     {L"Повторите команду"}, {}},
    {"NoVariantLine", kGoodKey, {K::Exited, 0}, "<recognitionResults success=\"1\"/>", false, 1, {}, {}},
    {"MalformedAnswerReadFromTheCurrentDirectory", kGoodKey, {K::Exited, 0}, "<html>\n502 Bad Gateway\n\n", false,
     1, {L"Непредвиденная ошибка. Попробуйте ещё раз : 502 Bad Gateway"}, {}},
    {"CurlCannotStart", kGoodKey, {K::NotStarted, 2}, std::nullopt, false, 1,
     {L"Не удалось запустить curl. Установите curl и повторите команду"}, {}},
    {"ServiceNeverAnswers", kGoodKey, {K::TimedOut, 0}, "<recognitionResults succ", false, 1,
     {L"Сервис распознавания не ответил. Попробуйте ещё раз"}, {}},
    {"ServiceUnreachable", kGoodKey, {K::Exited, 7}, std::nullopt, false, 1,
     {L"Нет связи с сервисом распознавания. Попробуйте ещё раз"}, {}},
    {"NoAnswerFileAfterASuccessfulExit", kGoodKey, {K::Exited, 0}, std::nullopt, false, 1,
     {L"Ошибка при записи команды. Возможно нет связи с микрофоном"}, {}},
    {"StaleAnswerOfAnEarlierRequestIsNotRead", kGoodKey, {K::Exited, 0}, std::nullopt, true, 1,
     {L"Ошибка при записи команды. Возможно нет связи с микрофоном"}, {}},
};

TEST_F(SpeechRecognizerTest, ShowsOneMessageOrRunsThePhraseAndRemovesTheWorkingFiles)
{
    for (const auto& c : kOutcomeCases) {
        SCOPED_TRACE(c.name);
        settings.recognitionKey = c.key;
        // Assigning in place resets the record on the same object the recognizer was built with.
        curl = FakeCurl{};
        curl.outcome = c.outcome;
        curl.answer = c.answer;
        responses.clear();
        executed.clear();
        // Placed after the reset and before the run, so only the recognizer's own removal can keep
        // it from being read.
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
    // A non-empty directory stands where speech.xml goes, so clearing the old answer fails. curl
    // is then never called and the microphone message is shown.
    std::filesystem::create_directories("speech.xml/planted");
    curl.answer = std::nullopt;
    WriteBytes("speech.wav", "RIFF recording");
    recognizer.RecognizeSpeech();
    EXPECT_EQ(curl.calls, 0);
    EXPECT_EQ(responses, std::vector<std::wstring>{L"Ошибка при записи команды. Возможно нет связи с микрофоном"});
    EXPECT_TRUE(executed.empty());
}

TEST(RandomDigits, GivesTheCountOfDigitsOneToNine)
{
    // 2000 draws make it all but certain that each of the nine digits appears; 0 never does.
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
        // Only a pair that began and ended in the same second is compared, since then both calls
        // took the same time seed.
        if (std::time(nullptr) == before) {
            EXPECT_EQ(first, second);
            return;
        }
    }
    FAIL() << "the clock ticked between every pair of calls";
}

} // namespace
} // namespace malvory
