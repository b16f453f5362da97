#pragma once

#include "common/VoiceHooks.h"

#include <string_view>

namespace malvory {

class CommandHost;
class SpeechCapture;
class SpeechRecognizer;

inline constexpr std::wstring_view kSpeakNowHint = L"Произнесите команду и нажмите стоп";

// The two-press voice flow shared by the record button and the voice hotkey.
class VoiceFlow final : public VoiceHandler {
public:
    VoiceFlow(SpeechCapture& capture, SpeechRecognizer& recognizer, CommandHost& host)
        : m_capture(capture), m_recognizer(recognizer), m_host(host)
    {
    }

    // Checked: starts a capture and shows the hint; a start while a capture runs is ignored, so a second
    // device never records over the first. Unchecked while recording: stops, recognises, runs the phrase.
    void OnRecord(const RecordButtonState& button) override;

private:
    SpeechCapture& m_capture;
    SpeechRecognizer& m_recognizer;
    CommandHost& m_host;
};

} // namespace malvory
