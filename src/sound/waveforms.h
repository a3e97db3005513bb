#pragma once
// The four vibrato and tremolo waveforms, 64 signed entries each: sine,
// ramp down, square and random. Ramp and random are built by the player.

#include <cstdint>

constexpr int WAVEFORM_LENGTH = 64;
enum Waveform { WAVE_SINE = 0, WAVE_RAMP = 1, WAVE_SQUARE = 2, WAVE_RANDOM = 3 };

extern int16_t WAVEFORMS[4][WAVEFORM_LENGTH];

// Fills the ramp (255 - 8 i) and the random table ((rand() mod 511) - 256, 64
// calls in index order).
void buildWaveforms();
