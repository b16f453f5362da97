/*
 * Builds a temporary folder in which the voice tests run. A Russian phrase is synthesized and
 * converted to raw 44.1 kHz stereo, plus a 16 kHz mono reference. An ALSA config makes the paced
 * test device the default input, and both Python stubs are started with popen. The folder is then
 * the channel to the stubs: Answer and AnswerJson write control files into it, and Requests,
 * JsonRequests and JsonBytesSent read the logs and counters found there. Destruction closes both
 * stubs, deletes the folder, and then the ScopedEnvironment members restore the environment.
 */
#include "VoiceWorld.h"

#include <boost/property_tree/json_parser.hpp>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace malvory::testing {

namespace {

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

// Quotes text as a JSON string: a"b becomes "a\"b", and a newline becomes the two characters \n.
std::string JsonString(const std::string& text)
{
    std::string quoted = "\"";
    for (const char character : text) {
        if (character == '"' || character == '\\')
            quoted += '\\';
        if (character == '\n')
            quoted += "\\n";
        else if (character == '\r')
            quoted += "\\r";
        else
            quoted += character;
    }
    return quoted + "\"";
}

} // namespace

ScopedEnvironment::ScopedEnvironment(const char* name, const std::string& value) : m_name(name)
{
    // The old value is copied before setenv overwrites it, because the pointer from getenv may not
    // stay valid afterwards.
    if (const char* old = std::getenv(name))
        m_old = old;
    setenv(name, value.c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment()
{
    // A variable that did not exist before is removed rather than set to an empty value.
    if (m_old)
        setenv(m_name, m_old->c_str(), 1);
    else
        unsetenv(m_name);
}

std::unique_ptr<VoiceWorld> VoiceWorld::Start(std::string& error)
{
    // The constructor is private, so std::make_unique cannot be used here.
    std::unique_ptr<VoiceWorld> world(new VoiceWorld);
    char pattern[] = "/tmp/malvory-voice-XXXXXX";
    // mkdtemp replaces the XXXXXX in pattern in place, so pattern then holds the created path.
    if (!mkdtemp(pattern)) {
        error = "cannot make a temporary folder";
        // Any early return destroys world through the unique_ptr, which removes the folder and
        // closes any stub already started.
        return nullptr;
    }
    world->m_folder = pattern;
    const std::string folder = world->m_folder.string();
    world->m_source = world->m_folder / "speech.raw";
    world->m_reference = world->m_folder / "speech16k.raw";

    const std::string commands[] = {
        "espeak-ng -v ru -w '" + folder + "/spoken.wav' 'открыть блокнот'",
        "sox '" + folder + "/spoken.wav' -r 44100 -c 2 -b 16 -e signed-integer -t raw '" + world->m_source.string() +
            "'",
        // What the JSON back ends' bodies are compared with: the same samples at 16 kHz mono, undithered.
        "sox -D -t raw -r 44100 -c 2 -b 16 -e signed-integer '" + world->m_source.string() +
            "' -r 16000 -c 1 -b 16 -e signed-integer -t raw '" + world->m_reference.string() + "'",
    };
    // The commands must run in order, because each one reads the previous one's output; any
    // nonzero exit aborts the start.
    for (const auto& command : commands) {
        if (std::system(command.c_str()) != 0) {
            error = "failed (install scripts/voice-packages.txt): " + command;
            return nullptr;
        }
    }
    // The plugin path macro is a string literal joined at compile time; the source path is
    // appended at run time.
    WriteText(world->m_folder / "asound.conf", "pcm_type.malvory_paced { lib \"" MALVORY_PACED_PLUGIN "\" }\n"
                                               "pcm.!default { type malvory_paced file \"" +
                                                   world->m_source.string() + "\" }\n");
    // Set only after asound.conf exists, so ALSA never sees a path to a missing file.
    world->m_alsaConfig = std::make_unique<ScopedEnvironment>("ALSA_CONFIG_PATH", folder + "/asound.conf");

    // exec replaces the shell with python, so the pipe is python's standard input and closing it
    // in the destructor reaches the stub directly.
    world->m_stub = popen(("exec python3 '" MALVORY_RECOGNITION_STUB "' '" + folder + "'").c_str(), "w");
    // Waits up to 200 × 50 ms = 10 s for the port file, and gives up at once if popen failed.
    for (int i = 0; i < 200 && world->m_stub && !std::filesystem::exists(world->m_folder / "port"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // A missing or empty port file yields 0 from atoi, which the check below reports as a failed
    // start.
    world->m_port = std::atoi(ReadText(world->m_folder / "port").c_str());
    if (world->m_port <= 0) {
        error = "the recognition stub did not start";
        return nullptr;
    }
    // The stub's certificate sits in the same folder, so curl trusts it only while this world
    // exists.
    world->m_caBundle = std::make_unique<ScopedEnvironment>("CURL_CA_BUNDLE", folder + "/stub-cert.pem");

    world->m_jsonStub = popen(("exec python3 '" MALVORY_JSON_RECOGNITION_STUB "' '" + folder + "'").c_str(), "w");
    for (int i = 0; i < 200 && world->m_jsonStub && !std::filesystem::exists(world->m_folder / "json-ports"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::istringstream ports(ReadText(world->m_folder / "json-ports"));
    // json-ports holds two whitespace-separated numbers, cloud first; if it is missing or short,
    // the ports stay 0.
    ports >> world->m_cloudPort >> world->m_serverPort;
    if (world->m_cloudPort <= 0 || world->m_serverPort <= 0) {
        error = "the JSON recognition stub did not start";
        return nullptr;
    }
    return world;
}

VoiceWorld::~VoiceWorld()
{
    // Closing its standard input ends a stub.
    if (m_jsonStub)
        pclose(m_jsonStub);
    if (m_stub)
        pclose(m_stub);
    // The error_code overload keeps remove_all from throwing out of the destructor.
    std::error_code ignored;
    if (!m_folder.empty())
        std::filesystem::remove_all(m_folder, ignored);
}

std::wstring VoiceWorld::Host() const
{
    return L"127.0.0.1:" + std::to_wstring(m_port);
}

void VoiceWorld::Answer(const std::string& key, const std::string& answerXml, bool silent, int status) const
{
    // For key "k" with the defaults this writes {"key": "k", "source": "...", "silent": false,
    // "answer": "...", "status": 200}.
    WriteText(m_folder / "control.json",
              "{\"key\": " + JsonString(key) + ", \"source\": " + JsonString(m_source.string()) +
                  ", \"silent\": " + (silent ? "true" : "false") + ", \"answer\": " + JsonString(answerXml) +
                  ", \"status\": " + std::to_string(status) + "}");
}

void VoiceWorld::AnswerJson(const JsonStubControl& control) const
{
    // The source and reference paths go to the stub on each call, alongside the expected fields
    // and the answer.
    WriteText(m_folder / "json-control.json",
              "{\"key\": " + JsonString(control.key) + ", \"folder\": " + JsonString(control.folder) +
                  ", \"path\": " + JsonString(control.path) + ", \"model\": " + JsonString(control.model) +
                  ", \"prompt\": " + JsonString(control.prompt) + ", \"source\": " + JsonString(m_source.string()) +
                  ", \"reference\": " + JsonString(m_reference.string()) +
                  ", \"answer\": " + JsonString(control.answer) + ", \"status\": " + std::to_string(control.status) +
                  ", \"silent\": " + (control.silent ? "true" : "false") +
                  ", \"delay\": " + std::to_string(control.delaySeconds) +
                  ", \"chunked\": " + std::to_string(control.chunkedBytes) + "}");
}

namespace {

std::vector<boost::property_tree::ptree> ReadLog(const std::filesystem::path& path)
{
    std::vector<boost::property_tree::ptree> requests;
    std::istringstream log(ReadText(path));
    // Each line must be one JSON object; read_json throws on a line it cannot parse, and a missing
    // log gives an empty vector.
    for (std::string line; std::getline(log, line);) {
        std::istringstream stream(line);
        boost::property_tree::ptree request;
        boost::property_tree::read_json(stream, request);
        requests.push_back(request);
    }
    return requests;
}

} // namespace

std::vector<boost::property_tree::ptree> VoiceWorld::Requests() const
{
    return ReadLog(m_folder / "requests.jsonl");
}

std::vector<boost::property_tree::ptree> VoiceWorld::JsonRequests() const
{
    return ReadLog(m_folder / "json-requests.jsonl");
}

std::optional<std::size_t> VoiceWorld::JsonBytesSent() const
{
    // Stays empty until the stub has written json-sent.
    if (!std::filesystem::exists(m_folder / "json-sent"))
        return std::nullopt;
    return std::stoull(ReadText(m_folder / "json-sent"));
}

void VoiceWorld::ClearRequests() const
{
    // The error_code overloads make removing a file that was never written a no-op.
    std::error_code ignored;
    std::filesystem::remove(m_folder / "json-sent", ignored);
    std::filesystem::remove(m_folder / "requests.jsonl", ignored);
    std::filesystem::remove(m_folder / "json-requests.jsonl", ignored);
}

} // namespace malvory::testing
