#pragma once
// The heart of the audio callback, free of SDL so that tools render exactly
// what the program plays: every replay tick is followed by exactly
// TICK_SAMPLES mixed samples, split across output buffers where needed.

#include <cstdint>

constexpr int TICK_SAMPLES = 1000;
constexpr int OUTPUT_RATE = 44100;
constexpr int BUFFER_SAMPLES = 2048;

// What the feed calls: one replay tick (with the instrument counters) and the mixer.
struct MusicSteps {
    void (*tick)();
    void (*mix)(uint8_t* out, int count, int format);
};

// playerTick + updateInstrumentTicks, and mixBlock.
extern const MusicSteps ENGINE_STEPS;

// Carry-over between buffers: samples of the last tick still to be mixed.
struct MusicFeed {
    int pending = 0;  // 0 to TICK_SAMPLES
};

// Fills samples output samples in a mixBlock format (bytes for MIX_8_BIT,
// int16 for MIX_16_BIT and MIX_16_BIT_FINE).
void feedMusic(MusicFeed& feed, uint8_t* stream, int samples, int format,
               const MusicSteps& steps = ENGINE_STEPS);
