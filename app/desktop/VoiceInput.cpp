#include "app/desktop/VoiceInput.h"

#include "common/CommandHost.h"
#include "config/SettingsStore.h"
#include "interpreter/Dispatch.h"
#include "platform/AudioCapture.h"
#include "platform/ChildProcess.h"
#include "speech/SpeechCapture.h"
#include "speech/SpeechRecognizer.h"
#include "speech/VoiceFlow.h"

#include <memory>

namespace malvory {

struct VoiceInput::Parts {
    Parts(SettingsStore& settings, CommandHost& host)
        : recognizer(settings, *runner, host,
                     [&settings, &host](const std::wstring& phrase) {
                         host.ClearPrompt();
                         ExecuteRecognisedPhrase(settings, host, phrase);
                         host.FocusPrompt();
                     }),
          flow(capture, recognizer, host)
    {
    }

    std::unique_ptr<AudioCapture> device = CreateAudioCapture();
    std::unique_ptr<ChildProcessRunner> runner = CreateChildProcessRunner();
    SpeechCapture capture{*device};
    SpeechRecognizer recognizer;
    VoiceFlow flow;
};

VoiceInput::VoiceInput(SettingsStore& settings, CommandHost& host) : m_parts(std::make_unique<Parts>(settings, host)) {}

VoiceInput::~VoiceInput() = default;

VoiceHandler& VoiceInput::Handler()
{
    return m_parts->flow;
}

} // namespace malvory
