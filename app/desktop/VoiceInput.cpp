/*
 * Assembles the voice path: a capture device and a child-process runner feed a speech capture and
 * a recognizer, and the flow joins them and serves as the voice handler. Each recognised phrase
 * runs as a command between emptying and refocusing the prompt.
 */
#include "app/desktop/VoiceInput.h"

#include "common/CommandHost.h"
#include "config/Configuration.h"
#include "interpreter/Dispatch.h"
#include "platform/AudioCapture.h"
#include "platform/ChildProcess.h"
#include "speech/RecognitionPrompt.h"
#include "speech/SpeechCapture.h"
#include "speech/SpeechRecognizer.h"
#include "speech/VoiceFlow.h"

#include <memory>

namespace malvory {

struct VoiceInput::Parts {
    Parts(const RecognitionSettings& recognition, Configuration& configuration, Session& session, ConfigLoader& loader,
          CommandHost& host)
        : recognizer(
              recognition, *runner, host,
              [&configuration, &session, &loader, &host](const std::wstring& phrase) {
                  host.ClearPrompt();
                  ExecuteRecognisedPhrase(configuration, session, loader, host, phrase);
                  host.FocusPrompt();
              },
              kAnswerWait,
              [&configuration] {
                  // With understanding off, the recognizer gets default aids; otherwise it gets a
                  // prompt drawn from the vocabulary.
                  if (!configuration.understand)
                      return RecognitionAids{};
                  return RecognitionAids{true, RecognitionPrompt(configuration.vocabulary)};
              }),
          flow(capture, recognizer, host)
    {
    }

    // Declared before recognizer and flow, so that device, runner and capture exist when those are
    // built from them.
    std::unique_ptr<AudioCapture> device = CreateAudioCapture();
    std::unique_ptr<ChildProcessRunner> runner = CreateChildProcessRunner();
    SpeechCapture capture{*device};
    SpeechRecognizer recognizer;
    VoiceFlow flow;
};

VoiceInput::VoiceInput(const RecognitionSettings& recognition, Configuration& configuration, Session& session,
                       ConfigLoader& loader, CommandHost& host)
    : m_parts(std::make_unique<Parts>(recognition, configuration, session, loader, host))
{
}

VoiceInput::~VoiceInput() = default;

VoiceHandler& VoiceInput::Handler()
{
    // The reference is valid only while this VoiceInput lives.
    return m_parts->flow;
}

} // namespace malvory
