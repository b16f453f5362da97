// The voice flow with its real platform pieces: ALSA capture from a paced test device that plays Russian
// speech, real curl, and a local HTTPS stand-in of the recognition service.

#include "SpeechTestSupport.h"

#include "config/SettingsStore.h"
#include "interpreter/Dispatch.h"
#include "platform/linux/voice/AlsaCapture.h"
#include "platform/linux/voice/LinuxChildProcessRunner.h"
#include "speech/SpeechCapture.h"
#include "speech/SpeechRecognizer.h"
#include "speech/VoiceFlow.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <thread>

namespace malvory {
namespace {

using namespace std::chrono_literals;
using testing::ReadBytes;
using testing::WriteBytes;

const std::string kKey = "a1b2c3d4-e5f6-4711-8899-aabbccddeeff";

// Restores an environment variable on destruction.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

void RunTool(const std::string& command)
{
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Shared by all cases: the spoken phrase, the ALSA configuration and the running stub.
struct VoiceWorld {
    std::filesystem::path folder;
    std::filesystem::path source;
    std::FILE* stub = nullptr;
    int port = 0;
    std::unique_ptr<ScopedEnvironment> alsaConfig;
    std::unique_ptr<ScopedEnvironment> caBundle;
};

VoiceWorld* g_world = nullptr;

class VoiceIntegrationTest : public testing::SpeechDirectoryTest {
protected:
    static void SetUpTestSuite()
    {
        g_world = new VoiceWorld;
        char pattern[] = "/tmp/malvory-voice-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        g_world->folder = pattern;
        const auto folder = g_world->folder.string();
        g_world->source = g_world->folder / "speech.raw";
        RunTool("espeak-ng -v ru -w '" + folder + "/spoken.wav' 'открыть блокнот'");
        RunTool("sox '" + folder + "/spoken.wav' -r 44100 -c 2 -b 16 -e signed-integer -t raw '" +
            g_world->source.string() + "'");
        WriteBytes(g_world->folder / "asound.conf",
                   "pcm_type.malvory_paced { lib \"" MALVORY_PACED_PLUGIN "\" }\n"
                   "pcm.!default { type malvory_paced file \"" + g_world->source.string() + "\" }\n");
        g_world->alsaConfig = std::make_unique<ScopedEnvironment>("ALSA_CONFIG_PATH", folder + "/asound.conf");

        g_world->stub = popen(("exec python3 '" MALVORY_RECOGNITION_STUB "' '" + folder + "'").c_str(), "w");
        ASSERT_NE(g_world->stub, nullptr);
        for (int i = 0; i < 200 && !std::filesystem::exists(g_world->folder / "port"); ++i)
            std::this_thread::sleep_for(50ms);
        g_world->port = std::atoi(ReadBytes(g_world->folder / "port").c_str());
        ASSERT_GT(g_world->port, 0) << "the recognition stub did not start";
        g_world->caBundle = std::make_unique<ScopedEnvironment>("CURL_CA_BUNDLE", folder + "/stub-cert.pem");
    }

    static void TearDownTestSuite()
    {
        if (g_world->stub)
            pclose(g_world->stub);
        std::error_code ignored;
        std::filesystem::remove_all(g_world->folder, ignored);
        delete g_world;
        g_world = nullptr;
    }

    void SetUp() override
    {
        SpeechDirectoryTest::SetUp();
        ASSERT_GT(g_world->port, 0);
        settings.recognitionHost = L"127.0.0.1:" + std::to_wstring(g_world->port);
        settings.recognitionKey = std::wstring(kKey.begin(), kKey.end());
        std::filesystem::remove(g_world->folder / "requests.jsonl");
    }

    void Answer(const std::string& answer, bool silent = false)
    {
        WriteBytes(g_world->folder / "control.json",
                   "{\"key\": \"" + kKey + "\", \"source\": \"" + g_world->source.string() + "\", \"silent\": " +
                       (silent ? "true" : "false") + ", \"answer\": \"" + answer + "\"}");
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

    std::vector<boost::property_tree::ptree> Requests() const
    {
        std::vector<boost::property_tree::ptree> requests;
        std::istringstream log(ReadBytes(g_world->folder / "requests.jsonl"));
        for (std::string line; std::getline(log, line);) {
            std::istringstream stream(line);
            boost::property_tree::ptree request;
            boost::property_tree::read_json(stream, request);
            requests.push_back(request);
        }
        return requests;
    }

    struct Button final : RecordButtonState {
        bool checked = false;
        bool IsRecordChecked() const override { return checked; }
    };

    SettingsStore settings;
    AlsaCapture device;
    LinuxChildProcessRunner curl;
    SpeechCapture capture{device};
    SpeechRecognizer recognizer{settings, curl,
                                [this](const std::wstring& phrase) { ExecuteCommand(settings, phrase); }, 3s};
    VoiceFlow flow{capture, recognizer};
    Button button;
};

const std::string kVariantAnswer = "<?xml version=\\\"1.0\\\" encoding=\\\"utf-8\\\"?>\\n"
                                   "<recognitionResults success=\\\"1\\\">\\n"
                                   "  <variant confidence=\\\"0.8\\\">Привет мир</variant>\\n"
                                   "  <variant confidence=\\\"0.9\\\">открыть блокнот</variant>\\n"
                                   "</recognitionResults>\\n";

TEST_F(VoiceIntegrationTest, SpokenRecordingReachesTheServiceAndTheFirstVariantRuns)
{
    Answer(kVariantAnswer);
    Speak(1500ms);
    EXPECT_EQ(responses, (std::vector<std::wstring>{L"Произнесите команду и нажмите стоп",
                                                    L"Команды \"привет мир\" не существует"}));
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].get<std::string>("failures", ""), "");
    // Paced: about the time held, not the whole buffer at once, and with the speech in it.
    const auto dataBytes = requests[0].get<std::size_t>("dataBytes");
    EXPECT_GT(dataBytes, 176400u);
    EXPECT_LT(dataBytes, 3u * 176400u);
    EXPECT_FALSE(std::filesystem::exists("speech.wav"));
    EXPECT_FALSE(std::filesystem::exists("speech.xml"));
}

TEST_F(VoiceIntegrationTest, CaptureHeldPastTenSecondsKeepsTheFirstTen)
{
    Answer(kVariantAnswer);
    Speak(10500ms);
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].get<std::string>("failures", ""), "");
    EXPECT_EQ(requests[0].get<std::size_t>("dataBytes"), 1764000u);
}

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
    {"NotRecognised", kKey, "<recognitionResults success=\\\"0\\\"/>", false, 1, L"Повторите команду"},
    {"MalformedAnswer", kKey, "<html><body>\\nService unavailable\\n\\n", false, 1,
     L"Непредвиденная ошибка. Попробуйте ещё раз : Service unavailable"},
    {"ServiceNeverAnswers", kKey, "", true, 1, L"Сервис распознавания не ответил. Попробуйте ещё раз"},
};

TEST_F(VoiceIntegrationTest, FailuresShowOneMessage)
{
    for (const auto& c : kFailureCases) {
        SCOPED_TRACE(c.name);
        settings.recognitionKey = std::wstring(c.key.begin(), c.key.end());
        std::filesystem::remove(g_world->folder / "requests.jsonl");
        responses.clear();
        Answer(c.answer, c.silent);
        Speak(300ms);
        EXPECT_EQ(responses, (std::vector<std::wstring>{L"Произнесите команду и нажмите стоп", c.message}));
        EXPECT_EQ(Requests().size(), c.requests);
        EXPECT_FALSE(std::filesystem::exists("speech.wav"));
        EXPECT_FALSE(std::filesystem::exists("speech.xml"));
    }
}

TEST_F(VoiceIntegrationTest, MissingCurlIsReported)
{
    std::filesystem::create_directory("empty");
    const ScopedEnvironment path("PATH", (Folder() / "empty").string());
    Answer(kVariantAnswer);
    Speak(100ms);
    EXPECT_EQ(responses.back(), L"Не удалось запустить curl. Установите curl и повторите команду");
}

} // namespace
} // namespace malvory
