#pragma once

namespace malvory {

// Builds the voice flow over the default ALSA input and curl, and binds it as the record button's handler.
// Call once at desktop start-up; the objects live until exit.
void InstallVoiceInput();

} // namespace malvory
