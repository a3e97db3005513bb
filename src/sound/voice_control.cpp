/*
 * Holds the installed VoiceControl table; installing null brings back the mixer's own.
 */
#include "sound/voice_control.h"

#include "sound/mixer.h"

const VoiceControl* activeVoiceControl = &MIXER_VOICE_CONTROL;

void installVoiceControl(const VoiceControl* table)
{
    activeVoiceControl = table ? table : &MIXER_VOICE_CONTROL;
}
