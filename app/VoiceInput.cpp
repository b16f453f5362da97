/*
 * Wires the voice input together: audio capture, the child-process runner for recognition, and the
 * voice flow bound as the record handler. A recognised phrase clears the prompt, runs as a command
 * and refocuses the prompt.
 */
#include "app/VoiceInput.h"

#include "common/Responses.h"
#include "common/VoiceHooks.h"
#include "config/SettingsStore.h"
#include "interpreter/Dispatch.h"
#include "platform/AudioCapture.h"
#include "platform/ChildProcess.h"
#include "speech/SpeechCapture.h"
#include "speech/SpeechRecognizer.h"
#include "speech/VoiceFlow.h"

#include <memory>

namespace malvory {

namespace {

struct VoiceInput {
    // Members start in declaration order, so device and runner exist before capture and recognizer
    // take references to them.
    std::unique_ptr<AudioCapture> device = CreateAudioCapture();
    std::unique_ptr<ChildProcessRunner> runner = CreateChildProcessRunner();
    SpeechCapture capture{*device};
    SpeechRecognizer recognizer{TheSettings(), *runner, [](const std::wstring& phrase) {
                                    ClearPrompt();
                                    ExecuteCommand(TheSettings(), phrase);
                                    FocusPrompt();
                                }};
    VoiceFlow flow{capture, recognizer};
};

} // namespace

void InstallVoiceInput()
{
    // The static is built on the first call and lives until exit, so a later call rebinds the same
    // flow.
    static VoiceInput voiceInput;
    BindVoiceHandler(&voiceInput.flow);
}

} // namespace malvory
