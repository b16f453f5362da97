#pragma once

#include <memory>

namespace malvory {

struct Configuration;
struct RecognitionSettings;
struct Session;
class ConfigLoader;
class CommandHost;
class VoiceHandler;

// The voice flow over the default sound input and curl, built once at desktop start-up; its replies and the
// recognised phrases go through the host. Lives as long as the terminal that calls its handler.
class VoiceInput {
public:
    VoiceInput(const RecognitionSettings& recognition, Configuration& configuration, Session& session,
               ConfigLoader& loader, CommandHost& host);
    ~VoiceInput();
    VoiceInput(const VoiceInput&) = delete;
    VoiceInput& operator=(const VoiceInput&) = delete;

    // The handler for the record button and the voice hotkey.
    VoiceHandler& Handler();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace malvory
