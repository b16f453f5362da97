/*
 * Keeps one process-wide voice handler: BindVoiceHandler sets it, CurrentVoiceHandler reads it,
 * null until bound.
 */
#include "common/VoiceHooks.h"

namespace malvory {

namespace {
VoiceHandler* g_voiceHandler = nullptr;
}

VoiceHandler* CurrentVoiceHandler()
{
    return g_voiceHandler;
}

void BindVoiceHandler(VoiceHandler* handler)
{
    g_voiceHandler = handler;
}

} // namespace malvory
