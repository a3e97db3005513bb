#pragma once
// The replay engine: plays the loaded module one tick at a time, driving the
// mixer through the installed VoiceControl. Its state: player_state.h.

#include <cstddef>
#include <cstdint>

#include "sound/player_state.h"  // IWYU pragma: export

// Sets the replay position to order 0, row 0, loads the image (pt_takemod)
// and, on success, initialises the player. 1 on success, 0 on failure (the
// player stays idle).
int loadAndStartModule(uint8_t* image, size_t size);

// Order 0, row 0, and the player idle until playerInit.
void resetPlayerPosition();

// Resets the song and channel state (position -1 / row 63, speed 6) and
// builds the ramp and random waveforms.
void playerInit();

// Advances the song by one tick.
void playerTick();

// Counts the instrument ticks; called right after every playerTick.
void updateInstrumentTicks();

// order x 100 + row, as the player holds them now.
uint32_t playerPosition();

// Whether a position read from playerPosition comes from before the song's
// first row: the position is then -37, a huge number read unsigned.
inline bool beforeFirstRow(uint32_t position)
{
    return position > 500;
}

// Restores what playerInit keeps (instrument counters, DEFAULT_PAN, channel
// pan and glissando) to their start values, for tests and tools.
void resetPlayerTables();
