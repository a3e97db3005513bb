#pragma once
// VoiceControl: the nine operations through which the module loader and the
// replay engine drive the mixer. The sound device installs the mixer's table;
// a test or tool may install its own to observe what the player does.

#include <cstdint>

struct VoiceControl {
    int (*uploadSample)(int sample, const int8_t* data, uint32_t length, uint32_t repeatStart,
                        uint32_t repeatEnd, uint32_t loop);
    void (*setPeriod)(int32_t period);
    void (*setVolume)(int32_t volume);
    void (*setChannelCount)(int count);
    void (*setSample)(int sample);
    void (*selectChannel)(int channel);
    void (*setAmplification)(int32_t amplification);
    void (*startAt)(uint32_t offset);
    void (*setPan)(int pan);
};

// The installed table (the mixer's own until something else is installed;
// both are defined with the mixer, in mixer_control.cpp).
extern const VoiceControl* activeVoiceControl;

void installVoiceControl(const VoiceControl* table);
