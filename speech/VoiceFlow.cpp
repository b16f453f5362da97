#include "speech/VoiceFlow.h"

#include "common/CommandHost.h"
#include "speech/SpeechCapture.h"
#include "speech/SpeechRecognizer.h"

#include <string>

namespace malvory {

void VoiceFlow::OnRecord(const RecordButtonState& button)
{
    if (button.IsRecordChecked()) {
        if (m_capture.IsRecording())
            return;
        m_capture.StartCapture();
        m_host.ShowResponse(std::wstring(kSpeakNowHint));
    } else if (m_capture.IsRecording()) {
        // Whatever lies under the recording's name when it could not be made afresh is not this recording,
        // and may be a link to someone's private file: it is not sent.
        if (!m_capture.StopCapture()) {
            m_host.ShowResponse(std::wstring(kAnswerUnreadableMessage));
            return;
        }
        m_recognizer.RecognizeSpeech();
    }
}

} // namespace malvory
