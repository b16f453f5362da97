// The voice flow with its real platform pieces: ALSA capture from a paced test device that plays Russian
// speech, real curl, and a local HTTPS stand-in of the recognition service.

#include "SpeechTestSupport.h"
#include "support/VoiceWorld.h"

#include "common/Text.h"
#include "config/ConfigPaths.h"
#include "config/Configuration.h"
#include "config/Settings.h"
#include "interpreter/Dispatch.h"
#include "interpreter/Session.h"
#include "platform/AudioCapture.h"
#include "platform/ChildProcess.h"
#include "speech/SpeechCapture.h"
#include "speech/SpeechRecognizer.h"
#include "speech/VoiceFlow.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace malvory {
namespace {

using namespace std::chrono_literals;

// The key is 36 characters, as for the XML service in FailuresShowOneMessage, where one character
// fewer or more is refused before any request.
const std::string kKey = "a1b2c3d4-e5f6-4711-8899-aabbccddeeff";

// One set of local services serves the whole suite: started in SetUpTestSuite, destroyed in
// TearDownTestSuite, and reached by the free helpers below as well as by the tests.
std::unique_ptr<testing::VoiceWorld> g_world;

class VoiceIntegrationTest : public testing::SpeechDirectoryTest {
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        g_world = testing::VoiceWorld::Start(error);
        // If starting fails, g_world stays empty; SetUp asserts on it so each test fails instead
        // of dereferencing it.
        ASSERT_TRUE(g_world) << error;
    }

    static void TearDownTestSuite() { g_world.reset(); }

    void SetUp() override
    {
        SpeechDirectoryTest::SetUp();
        ASSERT_TRUE(g_world);
        settings.recognition.recognitionHost = g_world->Host();
        settings.recognition.recognitionKey = std::wstring(kKey.begin(), kKey.end());
        // Requests left by earlier tests are dropped so each test counts only its own.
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

    Configuration settings;
    RecognitionAids aids;
    ConfigPaths paths;
    ConfigLoader loader{settings, paths};
    Session session;
    std::unique_ptr<AudioCapture> device = CreateAudioCapture();
    std::unique_ptr<ChildProcessRunner> curl = CreateChildProcessRunner();
    SpeechCapture capture{*device};
    // Declared after everything its arguments refer to, including loader, which itself refers to
    // settings and paths. Each recognised phrase goes through ExecuteCommand with this fixture's
    // session, loader and host. The last lambda returns a copy of aids on each call, so a test's
    // change to aids applies to the next recording.
    SpeechRecognizer recognizer{
        settings.recognition,
        *curl,
        host,
        [this](const std::wstring& phrase) { ExecuteCommand(settings, session, loader, host, phrase); },
        3s,
        [this] { return aids; }};
    VoiceFlow flow{capture, recognizer, host};
    Button button;
};

// There are two variants, and the second has the higher confidence; the reply the first test
// expects names the first one in lower case, so confidence does not pick the phrase.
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
    // 176400 bytes is one second of recording, as the ten-second cap of 1764000 in the next test
    // shows: 1.5 s held gives about 264600, and anything between one and three seconds' worth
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
    // Held for 10.5 s, the data is cut to exactly ten seconds, 10 × 176400 bytes.
    EXPECT_EQ(requests[0].get<std::size_t>("dataBytes"), 1764000u);
}

// status is the HTTP status the service answers with; the other fields are the configured key, the
// body, whether nothing is answered, how many requests reach the service and the second line
// shown.
struct FailureCase {
    const char* name;
    std::string key;
    std::string answer;
    int status;
    bool silent;
    std::size_t requests;
    std::wstring message;
};

const FailureCase kFailureCases[] = {
    {"KeyOf35", kKey.substr(1), kVariantAnswer, 200, false, 0,
     L"В конфигурации отсутствует ключ [opt_app_config_magickey]"},
    {"KeyOf37", kKey + "0", kVariantAnswer, 200, false, 0,
     L"В конфигурации отсутствует ключ [opt_app_config_magickey]"},
    {"NotRecognised", kKey, "<recognitionResults success=\"0\"/>", 200, false, 1, L"Повторите команду"},
    {"MalformedAnswer", kKey, "<html><body>\nService unavailable\n\n", 200, false, 1,
     L"Непредвиденная ошибка. Попробуйте ещё раз : Service unavailable"},
    {"ServiceNeverAnswers", kKey, "", 200, true, 1, L"Сервис распознавания не ответил. Попробуйте ещё раз"},
    // Only a successful answer carries a phrase to run.
    {"VariantInAnUnavailableAnswer", kKey, kVariantAnswer, 503, false, 1,
     L"Непредвиденная ошибка. Попробуйте ещё раз : HTTP 503"},
};

TEST_F(VoiceIntegrationTest, FailuresShowOneMessage)
{
    for (const auto& c : kFailureCases) {
        SCOPED_TRACE(c.name);
        settings.recognition.recognitionKey = std::wstring(c.key.begin(), c.key.end());
        g_world->ClearRequests();
        responses.clear();
        // The service is always set up for kKey; the key-length rows fail before sending and so
        // expect no request.
        g_world->Answer(kKey, c.answer, c.silent, c.status);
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
    // PATH names only an empty folder, so curl cannot be found.
    const testing::ScopedEnvironment path("PATH", (Folder() / "empty").string());
    g_world->Answer(kKey, kVariantAnswer);
    Speak(100ms);
    EXPECT_EQ(responses.back(), L"Не удалось запустить curl. Установите curl и повторите команду");
}

// The JSON back ends against their local stand-ins: the cloud over HTTPS with the test certificate, a
// transcription server over plain HTTP.
class JsonVoiceIntegrationTest : public VoiceIntegrationTest {};

// The key for the transcription-server rows; the rows with the key "0" configure none.
const std::string kServerKey = "sk-local-7f3e9a1c5b";
const std::wstring kReply = L"Команды \"привет мир\" не существует";
const std::wstring kRefused = L"Сервис распознавания отклонил ключ. Проверьте [opt_app_config_magickey]";
const std::wstring kUnexpected = L"Непредвиденная ошибка. Попробуйте ещё раз : ";

// Cloud uses the speechkit protocol with a host and port; Server and OpenAi both use the whisper
// protocol and differ only in the URL path, /inference or /v1/audio/transcriptions.
enum class Service { Cloud, Server, OpenAi };

struct JsonCase {
    const char* name;
    Service service;
    std::string key; // configured; "0" is the placeholder that stands for none
    std::string folder;
    std::string answer;
    int status;
    bool silent;
    std::wstring message; // the last line shown
};

// Every row whose text reduces to "привет мир" once case, a leading space and marks such as ".",
// "!", "?", "«", "»" and "…" are dropped gives kReply. A 401 or 403 gives kRefused whatever the
// body. Other error statuses show the JSON error message, or a line of a body that is not JSON. A
// 503 or 302 that carries text shows only "HTTP" and the status, and the text is not run.
const JsonCase kJsonCases[] = {
    {"CloudPhraseWithPunctuationAndCapitals", Service::Cloud, kKey, "", R"({"result":"Привет мир."})", 200, false,
     kReply},
    {"CloudWithFolder", Service::Cloud, kKey, "b1g4c2a9e7", R"({"result":"привет мир"})", 200, false, kReply},
    {"WhisperCppWithoutKey", Service::Server, "0", "", R"({"text":" Привет мир!"})", 200, false, kReply},
    {"WhisperCppWithKey", Service::Server, kServerKey, "", R"({"text":"Привет мир?"})", 200, false, kReply},
    {"OpenAiFormWithKey", Service::OpenAi, kServerKey, "", R"({"text":"«Привет мир…»"})", 200, false, kReply},
    {"CloudEmptyResult", Service::Cloud, kKey, "", R"({"result":""})", 200, false, L"Повторите команду"},
    {"ServerEmptyText", Service::Server, "0", "", R"({"text":""})", 200, false, L"Повторите команду"},
    {"CloudErrorJson", Service::Cloud, kKey, "", R"({"error_code":"BAD_REQUEST","error_message":"audio is empty"})",
     400, false, kUnexpected + L"audio is empty"},
    {"ServerErrorJson", Service::OpenAi, "0", "", R"({"error":{"message":"model not found"}})", 404, false,
     kUnexpected + L"model not found"},
    {"Cloud401", Service::Cloud, kKey, "", R"({"error_code":"UNAUTHORIZED","error_message":"Unknown api key"})", 401,
     false, kRefused},
    {"Cloud403", Service::Cloud, kKey, "", R"({"error_code":"PERMISSION_DENIED"})", 403, false, kRefused},
    {"OpenAi401", Service::OpenAi, kServerKey, "", R"({"error":{"message":"Incorrect API key"}})", 401, false,
     kRefused},
    {"CloudNotJson", Service::Cloud, kKey, "", "<html>\n<h1>502 Bad Gateway</h1>\n", 502, false,
     kUnexpected + L"<h1>502 Bad Gateway</h1>"},
    {"ServerNotJson", Service::Server, "0", "", "Internal Server Error\n", 500, false,
     kUnexpected + L"Internal Server Error"},
    {"Cloud503WithText", Service::Cloud, kKey, "", R"({"result":"привет мир"})", 503, false, kUnexpected + L"HTTP 503"},
    {"Server302WithText", Service::Server, "0", "", R"({"text":"привет мир"})", 302, false, kUnexpected + L"HTTP 302"},
    {"ServerNotJsonInCyrillic", Service::Server, "0", "", "Ошибка: модель не загружена\n", 200, false,
     kUnexpected + L"Ошибка: модель не загружена"},
    {"CloudSilent", Service::Cloud, kKey, "", "", 200, true, L"Сервис распознавания не ответил. Попробуйте ещё раз"},
    {"ServerSilent", Service::Server, "0", "", "", 200, true, L"Сервис распознавания не ответил. Попробуйте ещё раз"},
};

// Sets only the fields its protocol uses: Cloud gets a host and port without a scheme, the others
// get a full URL; the key and folder are set for every service.
void Configure(Configuration& settings, Service service, const std::string& key, const std::string& folder)
{
    settings.recognition.recognitionKey = std::wstring(key.begin(), key.end());
    settings.recognition.recognitionFolder = std::wstring(folder.begin(), folder.end());
    if (service == Service::Cloud) {
        settings.recognition.recognitionProtocol = L"speechkit";
        settings.recognition.recognitionHost = L"127.0.0.1:" + std::to_wstring(g_world->CloudPort());
    } else {
        settings.recognition.recognitionProtocol = L"whisper";
        settings.recognition.recognitionUrl =
            L"http://127.0.0.1:" + std::to_wstring(g_world->ServerPort()) +
            (service == Service::OpenAi ? L"/v1/audio/transcriptions" : L"/inference");
    }
}

// Builds what the local service expects to receive: a configured key of "0" becomes an empty
// expected key, and the path follows the same choice as in Configure.
testing::JsonStubControl Control(Service service, const std::string& key, const std::string& folder)
{
    testing::JsonStubControl control;
    control.key = key == "0" ? "" : key;
    control.folder = folder;
    control.path = service == Service::OpenAi ? "/v1/audio/transcriptions" : "/inference";
    return control;
}

TEST_F(JsonVoiceIntegrationTest, SpokenCommandReachesTheServiceAt16KilohertzAndRunsOrShowsOneMessage)
{
    for (const auto& c : kJsonCases) {
        SCOPED_TRACE(c.name);
        // The fixture is shared by all rows, so each row reconfigures settings and the service and
        // clears the requests and replies.
        Configure(settings, c.service, c.key, c.folder);
        testing::JsonStubControl control = Control(c.service, c.key, c.folder);
        control.answer = c.answer;
        control.status = c.status;
        control.silent = c.silent;
        g_world->AnswerJson(control);
        g_world->ClearRequests();
        responses.clear();
        Speak(1200ms);
        // Asserting here stops at the first row with no reply, before back() would be read on an
        // empty vector.
        ASSERT_FALSE(responses.empty());
        EXPECT_EQ(responses.back(), c.message);
        const auto requests = g_world->JsonRequests();
        ASSERT_EQ(requests.size(), 1u);
        // The "?" default makes a request with no failures entry fail the check, unlike the empty
        // default used for the XML service.
        EXPECT_EQ(requests[0].get<std::string>("failures", "?"), "");
        EXPECT_EQ(requests[0].get<std::string>("method"), "POST");
        EXPECT_EQ(requests[0].get<bool>("cloud"), c.service == Service::Cloud);
        // About the time held, at 16 kHz.
        EXPECT_GT(requests[0].get<std::size_t>("samples"), 16000u);
        EXPECT_LT(requests[0].get<std::size_t>("samples"), 3u * 16000u);
        // Searched while curl waited for the answer.
        EXPECT_EQ(requests[0].get_child("keySeenIn").size(), 0u);
        // The working files of both protocols are gone after every row, whatever its outcome.
        for (const char* file : {"speech.wav", "speech.pcm", "speech-16k.wav", "speech.json", "speech.head"})
            EXPECT_FALSE(std::filesystem::exists(file)) << file;
    }
}

// Each back end with its stand-in answering the phrase that gives kReply.
enum class Back { Xml, Cloud, Server };

// Xml uses the empty protocol with the XML service and kKey, Cloud uses kKey, and Server uses the
// key "0"; each is set to answer the phrase that gives kReply.
void ConfigureToReply(Configuration& settings, Back back)
{
    if (back == Back::Xml) {
        settings.recognition.recognitionProtocol = L"";
        settings.recognition.recognitionHost = g_world->Host();
        settings.recognition.recognitionKey = std::wstring(kKey.begin(), kKey.end());
        g_world->Answer(kKey, kVariantAnswer);
        return;
    }
    const Service service = back == Back::Cloud ? Service::Cloud : Service::Server;
    const std::string key = back == Back::Cloud ? kKey : "0";
    Configure(settings, service, key, "");
    testing::JsonStubControl control = Control(service, key, "");
    control.answer = back == Back::Cloud ? R"({"result":"привет мир"})" : R"({"text":"привет мир"})";
    g_world->AnswerJson(control);
}

// A chunked answer announces no size: reading stops at the limit, and no file grows with the answer.
TEST_F(JsonVoiceIntegrationTest, AnEndlessAnswerIsCutAtTheLimitAndNoLargeFileAppears)
{
    Configure(settings, Service::Server, "0", "");
    testing::JsonStubControl control = Control(Service::Server, "0", "");
    // An answer of 400 MiB, 400 × 2^20 bytes, sent in chunks, so its size is not known in advance.
    control.chunkedBytes = std::size_t(400) << 20;
    g_world->AnswerJson(control);
    // largest is written only by the watcher thread and read after join, which orders the two;
    // done tells the watcher to stop.
    std::atomic<bool> done = false;
    std::uintmax_t largest = 0;
    std::thread watch([&] {
        while (!done) {
            std::error_code ignored;
            // Errors are ignored because working files can vanish between listing them and reading
            // their size.
            for (const auto& entry : std::filesystem::directory_iterator(Folder(), ignored)) {
                if (entry.is_regular_file(ignored))
                    largest = std::max(largest, entry.file_size(ignored));
            }
            std::this_thread::sleep_for(5ms);
        }
    });
    Speak(300ms);
    done = true;
    watch.join();
    // A cut answer shows the message with no detail after it.
    EXPECT_EQ(responses.back(), L"Непредвиденная ошибка. Попробуйте ещё раз");
    // The recording is the largest file: 0.3 s of it at 16 kHz beside 44.1 kHz stereo.
    EXPECT_LT(largest, 1u << 20);
    // Waits up to 100 × 50 ms, that is 5 s, for the service to report how much it sent.
    for (int i = 0; i < 100 && !g_world->JsonBytesSent(); ++i)
        std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(g_world->JsonBytesSent());
    // What the connection's buffers held past the limit, far from the whole answer.
    EXPECT_LT(*g_world->JsonBytesSent(), std::size_t(32) << 20);
}

// A user's ~/.curlrc could turn off certificate checks or trace the key into a file: curl never reads it.
TEST_F(JsonVoiceIntegrationTest, TheUsersCurlConfigurationIsNotRead)
{
    std::filesystem::create_directory("home");
    const std::string home = (Folder() / "home").string();
    // If curl read this file, it would write a trace to trace.txt in the same home folder.
    testing::WriteBytes(Folder() / "home" / ".curlrc", "trace-ascii = \"" + home + "/trace.txt\"\n");
    // Both variables point at that folder, so curl would find the .curlrc through either one.
    const testing::ScopedEnvironment curlHome("CURL_HOME", home);
    const testing::ScopedEnvironment userHome("HOME", home);
    for (const Back back : {Back::Xml, Back::Cloud, Back::Server}) {
        SCOPED_TRACE(static_cast<int>(back));
        ConfigureToReply(settings, back);
        responses.clear();
        Speak(300ms);
        EXPECT_EQ(responses.back(), kReply);
        EXPECT_FALSE(std::filesystem::exists(Folder() / "home" / "trace.txt"));
    }
}

// Links planted at the working files' names while curl starts: nothing is ever written through them.
TEST_F(JsonVoiceIntegrationTest, LinksPlantedAtTheWorkingFilesAreNotWrittenThrough)
{
    std::string realCurl;
    std::istringstream path(std::getenv("PATH"));
    // Walks PATH in order and stops at the first entry that holds an executable curl, so the
    // wrapper below can run it by full path.
    for (std::string folder; std::getline(path, folder, ':') && realCurl.empty();) {
        if (!folder.empty() && ::access((folder + "/curl").c_str(), X_OK) == 0)
            realCurl = folder + "/curl";
    }
    ASSERT_FALSE(realCurl.empty());
    const std::filesystem::path victim = Folder() / "victim.txt";
    std::filesystem::create_directory("tools");
    // The wrapper points speech.json, speech.head and speech.xml at victim.txt through symbolic
    // links just before curl starts, then replaces itself with the real curl.
    testing::WriteBytes(Folder() / "tools" / "curl",
                        "#!/bin/sh\nfor name in speech.json speech.head speech.xml; do ln -sfn '" + victim.string() +
                            "' \"$name\"; done\nexec '" + realCurl + "' \"$@\"\n");
    // owner_all gives the owner read, write and execute, so the script can run.
    std::filesystem::permissions(Folder() / "tools" / "curl", std::filesystem::perms::owner_all);
    // Put first in PATH so the wrapper is found before the real curl.
    const testing::ScopedEnvironment tools("PATH", (Folder() / "tools").string() + ":" + std::getenv("PATH"));
    for (const Back back : {Back::Xml, Back::Cloud, Back::Server}) {
        SCOPED_TRACE(static_cast<int>(back));
        // Rewritten for each back end so each check starts from the same content.
        testing::WriteBytes(victim, "victim\n");
        ConfigureToReply(settings, back);
        responses.clear();
        Speak(300ms);
        EXPECT_EQ(responses.back(), kReply);
        EXPECT_EQ(testing::ReadBytes(victim), "victim\n");
    }
}

// The search of every process would find a key on a command line: a decoy holds one while curl runs.
TEST_F(JsonVoiceIntegrationTest, TheKeySearchFindsAKeyOnACommandLine)
{
    // A key of its own: the tests that run beside this one search every process for theirs.
    const std::string decoyKey = "d1e2c3f4-a5b6-4711-8899-aabbccddee00";
    Configure(settings, Service::Cloud, decoyKey, "");
    testing::JsonStubControl control = Control(Service::Cloud, decoyKey, "");
    control.answer = R"({"result":"привет мир"})";
    g_world->AnswerJson(control);
    // exec leaves python3 itself holding the key among its arguments; it reads stdin until pclose
    // closes the pipe, so it runs through the whole recording.
    std::FILE* decoy = popen(("exec python3 -c 'import sys; sys.stdin.read()' " + decoyKey).c_str(), "w");
    ASSERT_NE(decoy, nullptr);
    Speak(300ms);
    pclose(decoy);
    const auto requests = g_world->JsonRequests();
    ASSERT_EQ(requests.size(), 1u);
    // Exactly one process, the decoy, is reported as holding the key.
    EXPECT_EQ(requests[0].get_child("keySeenIn").size(), 1u);
}

// Through real curl the prompt arrives as written: never read as a file, never split at a ";".
TEST_F(JsonVoiceIntegrationTest, ThePromptReachesTheTranscriptionServerLiterally)
{
    std::filesystem::create_directory("secret");
    testing::WriteBytes(Folder() / "secret" / "file", "not to be sent\n");
    const std::string secretPath = (Folder() / "secret" / "file").string();
    // The rows cover an empty prompt, a plain list, curl's form syntax for reading a file ("@" and
    // "<"), and a value with ";type=", ";filename=", quotes and a backslash.
    const std::string rows[] = {
        "",
        "открыть, запустить, браузер, папка загрузки",
        "@" + secretPath,
        "<" + secretPath,
        "a;type=text/html;filename=x, \"b\" \\c",
    };
    aids.screen = true;
    for (const Service service : {Service::Server, Service::OpenAi}) {
        for (const std::string& prompt : rows) {
            SCOPED_TRACE(prompt);
            Configure(settings, service, "0", "");
            // The recognizer reads aids through its lambda at each recording, so this prompt is
            // the one sent.
            aids.prompt = DecodeUtf8(prompt);
            testing::JsonStubControl control = Control(service, "0", "");
            control.prompt = prompt;
            control.answer = R"({"text":"привет мир"})";
            g_world->AnswerJson(control);
            g_world->ClearRequests();
            responses.clear();
            Speak(300ms);
            ASSERT_FALSE(responses.empty());
            EXPECT_EQ(responses.back(), kReply);
            const auto requests = g_world->JsonRequests();
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].get<std::string>("failures", "?"), "");
        }
    }
}

TEST_F(JsonVoiceIntegrationTest, MissingCurlIsReported)
{
    std::filesystem::create_directory("empty");
    const testing::ScopedEnvironment path("PATH", (Folder() / "empty").string());
    for (const Service service : {Service::Cloud, Service::Server}) {
        // kKey is configured for both services, and no request reaches either one.
        Configure(settings, service, kKey, "");
        responses.clear();
        Speak(100ms);
        EXPECT_EQ(responses.back(), L"Не удалось запустить curl. Установите curl и повторите команду");
    }
    EXPECT_TRUE(g_world->JsonRequests().empty());
}

} // namespace
} // namespace malvory
