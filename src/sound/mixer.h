#pragma once
// The software mixer: one control record per channel written through the
// VoiceControl operations, handed over to the rendered voices at the start of
// every block, resampled with a 32.32 fixed-point position (no interpolation),
// scaled by volume and amplification, summed and converted to 8-bit unsigned
// or 16-bit signed mono.

#include <cstdint>

#include "sound/voice_control.h"

constexpr int MIXER_CHANNELS = 32;
constexpr int MIXER_SAMPLES = 32;          // sample numbers 1 to 31; entry 0 is never registered
constexpr int MIXER_ACCUMULATORS = 20480;  // output samples rendered per pass
constexpr int32_t AMIGA_CLOCK = 3546836;   // a period p plays AMIGA_CLOCK / p bytes per second
constexpr int32_t MAX_AMPLIFICATION = 252;

struct MixerSample {
    const int8_t* data;
    uint32_t length;       // bytes
    uint32_t repeatStart;  // byte offset
    uint32_t repeatEnd;    // repeat start + repeat length
    uint32_t loop;         // 1 when the sample loops
};

struct MixerVoice {
    const int8_t* data;
    uint32_t sample;
    int32_t volume;             // 0 to 64 normally, up to 255
    uint32_t positionFraction;  // units of 2^-32 byte
    uint32_t position;          // byte index
    uint32_t stepFraction;      // units of 2^-32 byte per output sample
    uint32_t step;              // whole bytes per output sample
    uint32_t repeatStart;
    uint32_t repeatEnd;
    uint32_t loop;
    uint32_t length;
    int32_t pan;                // 0 to 255, carried along (the mix is mono)
    uint32_t periodFlag;        // a new step waits for the hand-over
    uint32_t restartFlag;       // a new position waits for the hand-over
    uint32_t stopped;           // rendered voices only: ran off the end of a non-looping sample
};

struct MixerState {
    int32_t outputRate;
    int32_t amplification;
    int channelCount;
    int selected;
    MixerSample samples[MIXER_SAMPLES];
    MixerVoice control[MIXER_CHANNELS];
    MixerVoice voices[MIXER_CHANNELS];
};

// The one mixer (read it in tests and tools; write it only through the operations).
extern MixerState mixer;

// The mixer's own VoiceControl operations.
extern const VoiceControl MIXER_VOICE_CONTROL;

// Readies the mixer for the output rate: clears every record and sample entry.
void initMixer(int32_t rate);

// What mixBlock writes. The show plays MIX_8_BIT (unsigned bytes, the sum
// shifted right by 9) or, in its second sound mode, MIX_16_BIT (native-order
// int16, the sum itself, limited). MIX_16_BIT_FINE is for the tools: the 8-bit
// output with eight more bits (the sum shifted right by 1, limited), so that
// every sample's high byte plus 128 is the byte the show plays.
constexpr int MIX_8_BIT = 0;
constexpr int MIX_16_BIT = 1;
constexpr int MIX_16_BIT_FINE = 2;

constexpr int mixBytesPerSample(int format)
{
    return format == MIX_8_BIT ? 1 : 2;
}

// Renders count mono samples into out in the given format (MIX_8_BIT,
// MIX_16_BIT or MIX_16_BIT_FINE). Starts by handing the control records over
// to the voices.
void mixBlock(uint8_t* out, int count, int format);

// The step (whole and fractional part) for a period at the given output rate.
void periodToStep(int32_t period, int32_t rate, uint32_t* step, uint32_t* stepFraction);

// The gain of a voice: ((volume * amplification * 255) >> 7) / 63.
int32_t voiceGain(int32_t volume, int32_t amplification);
