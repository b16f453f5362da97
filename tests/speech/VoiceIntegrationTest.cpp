// The voice flow with its real platform pieces: ALSA capture from a paced test device that plays Russian
// speech, real curl, and a local HTTPS stand-in of the recognition service.

#include "SpeechTestSupport.h"
#include "support/VoiceWorld.h"

#include "config/SettingsStore.h"
#include "interpreter/Dispatch.h"
#include "platform/AudioCapture.h"
#include "platform/ChildProcess.h"
#include "speech/SpeechCapture.h"
#include "speech/SpeechRecognizer.h"
#include "speech/VoiceFlow.h"

#include <gtest/gtest.h>

#include <thread>

namespace malvory {
namespace {

using namespace std::chrono_literals;

// The key is 36 characters; FailuresShowOneMessage shows that a key one character shorter or
// longer is refused before any request is made.
const std::string kKey = "a1b2c3d4-e5f6-4711-8899-aabbccddeeff";

// Shared by every test in the suite: started once in SetUpTestSuite and destroyed in
// TearDownTestSuite.
std::unique_ptr<testing::VoiceWorld> g_world;

class VoiceIntegrationTest : public testing::SpeechDirectoryTest {
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        g_world = testing::VoiceWorld::Start(error);
        // A failure here leaves g_world empty; each SetUp asserts on it so that every test fails
        // rather than dereferencing it.
        ASSERT_TRUE(g_world) << error;
    }

    static void TearDownTestSuite() { g_world.reset(); }

    void SetUp() override
    {
        SpeechDirectoryTest::SetUp();
        ASSERT_TRUE(g_world);
        settings.recognitionHost = g_world->Host();
        settings.recognitionKey = std::wstring(kKey.begin(), kKey.end());
        // Requests from earlier tests are dropped so each test counts only its own.
        g_world->ClearRequests();
    }

    // Presses record, holds, presses stop; the stop returns once the phrase has run or a message shows.
    void Speak(std::chrono::milliseconds hold)
    {
        button.checked = true;
        flow.OnRecord(button);
        std::this_thread::sleep_for(hold);
        button.checked = false;
        flow.OnRecord(button);
    }

    struct Button final : RecordButtonState {
        bool checked = false;
        bool IsRecordChecked() const override { return checked; }
    };

    SettingsStore settings;
    std::unique_ptr<AudioCapture> device = CreateAudioCapture();
    std::unique_ptr<ChildProcessRunner> curl = CreateChildProcessRunner();
    SpeechCapture capture{*device};
    // Each recognised phrase is run through ExecuteCommand with these settings.
    SpeechRecognizer recognizer{settings, *curl,
                                [this](const std::wstring& phrase) { ExecuteCommand(settings, phrase); }, 3s};
    VoiceFlow flow{capture, recognizer};
    Button button;
};

// There are two variants, and the second has the higher confidence; the first test expects the
// reply for the first one in lower case, so confidence does not choose the phrase.
const std::string kVariantAnswer = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                   "<recognitionResults success=\"1\">\n"
                                   "  <variant confidence=\"0.8\">Привет мир</variant>\n"
                                   "  <variant confidence=\"0.9\">открыть блокнот</variant>\n"
                                   "</recognitionResults>\n";

TEST_F(VoiceIntegrationTest, SpokenRecordingReachesTheServiceAndTheFirstVariantRuns)
{
    g_world->Answer(kKey, kVariantAnswer);
    Speak(1500ms);
    EXPECT_EQ(responses, (std::vector<std::wstring>{L"Произнесите команду и нажмите стоп",
                                                    L"Команды \"привет мир\" не существует"}));
    const auto requests = g_world->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].get<std::string>("failures", ""), "");
    // Paced: about the time held, not the whole buffer at once, and with the speech in it.
    const auto dataBytes = requests[0].get<std::size_t>("dataBytes");
    // 176400 bytes is one second of recording, as the 1764000 for ten seconds in the next test
    // shows; 1.5 s held gives about 264600, so anything between one and three seconds' worth
    // passes.
    EXPECT_GT(dataBytes, 176400u);
    EXPECT_LT(dataBytes, 3u * 176400u);
    EXPECT_FALSE(std::filesystem::exists("speech.wav"));
    EXPECT_FALSE(std::filesystem::exists("speech.xml"));
}

TEST_F(VoiceIntegrationTest, CaptureHeldPastTenSecondsKeepsTheFirstTen)
{
    g_world->Answer(kKey, kVariantAnswer);
    Speak(10500ms);
    const auto requests = g_world->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].get<std::string>("failures", ""), "");
    // Held for 10.5 s, the capture is capped at exactly ten seconds, 10 × 176400 bytes.
    EXPECT_EQ(requests[0].get<std::size_t>("dataBytes"), 1764000u);
}

// One row per failing outcome: the configured key, the body the service returns, whether it
// returns nothing, how many requests should reach it, and the second line shown.
struct FailureCase {
    const char* name;
    std::string key;
    std::string answer;
    bool silent;
    std::size_t requests;
    std::wstring message;
};

const FailureCase kFailureCases[] = {
    {"KeyOf35", kKey.substr(1), kVariantAnswer, false, 0,
     L"В конфигурации отсутствует ключ [opt_app_config_magickey]"},
    {"KeyOf37", kKey + "0", kVariantAnswer, false, 0, L"В конфигурации отсутствует ключ [opt_app_config_magickey]"},
    {"NotRecognised", kKey, "<recognitionResults success=\"0\"/>", false, 1, L"Повторите команду"},
    {"MalformedAnswer", kKey, "<html><body>\nService unavailable\n\n", false, 1,
     L"Непредвиденная ошибка. Попробуйте ещё раз : Service unavailable"},
    {"ServiceNeverAnswers", kKey, "", true, 1, L"Сервис распознавания не ответил. Попробуйте ещё раз"},
};

TEST_F(VoiceIntegrationTest, FailuresShowOneMessage)
{
    // The fixture is shared by all rows, so each row first resets the key, the recorded requests
    // and the replies.
    for (const auto& c : kFailureCases) {
        SCOPED_TRACE(c.name);
        settings.recognitionKey = std::wstring(c.key.begin(), c.key.end());
        g_world->ClearRequests();
        responses.clear();
        // The service always expects kKey; the key-length rows are refused before sending, so they
        // expect zero requests.
        g_world->Answer(kKey, c.answer, c.silent);
        Speak(300ms);
        EXPECT_EQ(responses, (std::vector<std::wstring>{L"Произнесите команду и нажмите стоп", c.message}));
        EXPECT_EQ(g_world->Requests().size(), c.requests);
        EXPECT_FALSE(std::filesystem::exists("speech.wav"));
        EXPECT_FALSE(std::filesystem::exists("speech.xml"));
    }
}

TEST_F(VoiceIntegrationTest, MissingCurlIsReported)
{
    std::filesystem::create_directory("empty");
    // With PATH naming only an empty folder, curl cannot be found.
    const testing::ScopedEnvironment path("PATH", (Folder() / "empty").string());
    g_world->Answer(kKey, kVariantAnswer);
    Speak(100ms);
    EXPECT_EQ(responses.back(), L"Не удалось запустить curl. Установите curl и повторите команду");
}

} // namespace
} // namespace malvory
