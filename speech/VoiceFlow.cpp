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
        m_capture.StopCapture();
        m_recognizer.RecognizeSpeech();
    }
}

} // namespace malvory
