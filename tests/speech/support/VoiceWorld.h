#pragma once

#include <boost/property_tree/ptree.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace malvory::testing {

// Sets an environment variable and puts the old value back on destruction.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// What the stand-ins of the JSON back ends expect and answer.
struct JsonStubControl {
    std::string key;                 // "" : no Authorization header is expected
    std::string folder;              // the cloud's folderId, "" for none
    std::string path = "/inference"; // the transcription server's path
    std::string model = "whisper-1"; // the OpenAI-compatible form's model field
    std::string prompt;              // the form's prompt field, "" for none
    std::string answer;
    int status = 200;
    bool silent = false;
    double delaySeconds = 0;      // held this long before the answer, while the processes are searched
    std::size_t chunkedBytes = 0; // not 0: this many bytes, chunked with no length, instead of the answer
};

// What the voice tests run against: Russian speech made by espeak-ng and sox, played in real time by the
// paced ALSA test device as the default input, and the HTTPS stand-in of the recognition service, which
// curl trusts through CURL_CA_BUNDLE, and the stand-ins of the JSON back ends (the same certificate).
// Everything is undone on destruction.
class VoiceWorld {
public:
    // Returns an error text when a tool is missing or the stub does not start.
    static std::unique_ptr<VoiceWorld> Start(std::string& error);
    ~VoiceWorld();
    VoiceWorld(const VoiceWorld&) = delete;
    VoiceWorld& operator=(const VoiceWorld&) = delete;

    int Port() const { return m_port; }
    // The "host:port" of the stub for the recognitionHost setting.
    std::wstring Host() const;
    // What the stub expects and answers from now on, with `status`; `silent` makes it never answer.
    void Answer(const std::string& key, const std::string& answerXml, bool silent = false, int status = 200) const;
    // The requests logged since the last ClearRequests: query, dataBytes and failures ("" when none).
    std::vector<boost::property_tree::ptree> Requests() const;
    void ClearRequests() const;

    // The JSON back ends' stand-ins: the cloud over HTTPS, transcription servers over plain HTTP.
    int CloudPort() const { return m_cloudPort; }
    int ServerPort() const { return m_serverPort; }
    void AnswerJson(const JsonStubControl& control) const;
    // Logged since the last ClearRequests: cloud, method, path, query, samples, keySeenIn (the processes
    // whose command line or environment held the key while curl ran) and failures ("" when none).
    std::vector<boost::property_tree::ptree> JsonRequests() const;
    // The bytes of the last chunked answer that went out before the client stopped reading; nothing before
    // one has ended.
    std::optional<std::size_t> JsonBytesSent() const;

private:
    VoiceWorld() = default;

    std::filesystem::path m_folder;
    std::filesystem::path m_source;
    std::filesystem::path m_reference;
    std::FILE* m_stub = nullptr;
    std::FILE* m_jsonStub = nullptr;
    int m_port = 0;
    int m_cloudPort = 0;
    int m_serverPort = 0;
    std::unique_ptr<ScopedEnvironment> m_alsaConfig;
    std::unique_ptr<ScopedEnvironment> m_caBundle;
};

} // namespace malvory::testing
