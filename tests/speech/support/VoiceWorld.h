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

// What the voice tests run against: Russian speech made by espeak-ng and sox, played in real time by the
// paced ALSA test device as the default input, and the HTTPS stand-in of the recognition service, which
// curl trusts through CURL_CA_BUNDLE. Everything is undone on destruction.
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
    // What the stub expects and answers from now on; `silent` makes it never answer.
    void Answer(const std::string& key, const std::string& answerXml, bool silent = false) const;
    // The requests logged since the last ClearRequests: query, dataBytes and failures ("" when none).
    std::vector<boost::property_tree::ptree> Requests() const;
    void ClearRequests() const;

private:
    VoiceWorld() = default;

    std::filesystem::path m_folder;
    std::filesystem::path m_source;
    std::FILE* m_stub = nullptr;
    int m_port = 0;
    std::unique_ptr<ScopedEnvironment> m_alsaConfig;
    std::unique_ptr<ScopedEnvironment> m_caBundle;
};

} // namespace malvory::testing
