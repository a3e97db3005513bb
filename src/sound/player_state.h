#pragma once
// What the replay engine keeps between ticks: the song's position and speed,
// each channel's state and the instrument counters. The player (player.cpp)
// defines them and the pattern commands (player_effects.cpp) change them.
// Row, order position and the instrument counters are atomics (relaxed)
// because the main thread reads them while the music thread plays.

#include <atomic>
#include <cstdint>

#include "sound/module.h"

constexpr int PLAYER_CHANNELS = 32;
constexpr int INSTRUMENT_COUNTERS = 32;
constexpr int INSTRUMENT_TICKS_UNSET = 999999;
constexpr int INITIAL_SPEED = 6;

struct ChannelState {
    int instrument;       // last instrument (1 to 31) a cell gave the channel
    int note;             // note of the last note started
    int32_t period;       // current period (slides change it; vibrato and arpeggio do not)
    int32_t targetPeriod; // tone-portamento target
    int32_t volume;       // 0 to 64; set volume may store up to 255
    int finetune;         // PERIOD_TABLE row
    int pan;              // staging value for setPan
    int portamentoSpeed;
    int glissando;
    int vibratoPosition, vibratoDepth, vibratoSpeed;
    int tremoloPosition, tremoloDepth, tremoloSpeed;
    int loopStartRow, loopCounter;
    int patternDelay;
};

struct PlayerState {
    uint32_t speed;                  // ticks per row; 0 freezes the song
    uint32_t tick;                   // 0 to speed - 1; tick 0 plays the row
    std::atomic<int> row;            // 0 to 63 (63 or a loop start - 1 after a jump)
    std::atomic<int> order;          // order position; -1 until the first tick
    int breakRow;                    // row at which the next pattern starts
    uint8_t currentPattern;
    const PatternCell* rowCells;     // the current row's first cell
    int vibratoWaveform, tremoloWaveform;  // shared by all channels
    bool ready;                      // a module is loaded and the player initialised
    // For the tools that follow the song: rows moved to since playerInit (a
    // row held by a pattern delay or the freeze counts once) and the order
    // position of the row being played (player.order shows a jump's target
    // - 1 from the jump's tick on).
    uint32_t rowsStarted;
    int rowOrder;
};

extern PlayerState player;
extern ChannelState channels[PLAYER_CHANNELS];

// Ticks since a played cell last named each instrument; 999999 until then.
extern std::atomic<int> instrumentTicks[INSTRUMENT_COUNTERS];

// Per channel default pan (x 16 on a new instrument); E8x rewrites it.
extern uint8_t DEFAULT_PAN[PLAYER_CHANNELS];
