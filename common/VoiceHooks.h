#pragma once

namespace malvory {

// What the voice flow needs of the terminal window's record button.
class RecordButtonState {
public:
    virtual ~RecordButtonState() = default;
    virtual bool IsRecordChecked() const = 0;
};

// The voice flow behind the record button; the desktop front end hands it to the terminal, which calls it
// for command 210 (after the button has flipped its checked state) and for the voice hotkey (after flipping
// it the same way).
class VoiceHandler {
public:
    virtual ~VoiceHandler() = default;
    // Starts a capture when the button reads checked, else stops a running one and recognises it.
    virtual void OnRecord(const RecordButtonState& button) = 0;
};

} // namespace malvory
