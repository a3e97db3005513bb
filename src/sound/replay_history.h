#pragma once
// The replay engine's state tick by tick, by the output sample at which each
// tick's sound begins. Where the music is mixed ahead of what is heard (a deep
// queue of sound waiting for the output), the state the picture should show
// is not the engine's latest but the one of the sample reaching the speakers:
// looked up here by that sample.

#include <cstdint>

#include "sound/player.h"

constexpr int REPLAY_HISTORY_TICKS = 1024;  // 23 s of ticks at 44.1 a second
constexpr int POSITION_LOG_SIZE = 4096;     // MusicPosition changes kept (the song has 2357 rows)

// The state after one tick: what is heard from its first sample until the next tick's.
struct ReplayMoment {
    int64_t sample;     // the output sample the tick's sound starts at
    uint32_t position;  // MusicPosition (order x 100 + row)
    int32_t instrumentTicks[INSTRUMENT_COUNTERS];
};

// Where the MusicPosition changed: the first sample heard at the new position.
struct PositionChange {
    int64_t sample;
    uint32_t position;
};

struct ReplayHistory {
    ReplayMoment moments[REPLAY_HISTORY_TICKS];  // a ring; moment n at n % REPLAY_HISTORY_TICKS
    int64_t recorded = 0;
    PositionChange changes[POSITION_LOG_SIZE];   // a ring as well
    int64_t changeCount = 0;
};

// Empties the history and records the engine's present state as the moment
// before every sample (what is heard before the first tick's sound).
void resetReplayHistory(ReplayHistory& history);

// Records the engine's present state (after a tick) as heard from sample on;
// samples are recorded in increasing order.
void recordReplayMoment(ReplayHistory& history, int64_t sample);

// The moment heard at sample: the last one recorded at or before it (the
// oldest one kept, when the sample is older than all of them).
const ReplayMoment& replayMomentAt(const ReplayHistory& history, int64_t sample);

// The first sample heard at a MusicPosition beyond last (compared unsigned, as
// the timeline does), from the position changes kept; -1 when the music has
// not passed it yet.
int64_t samplePastPosition(const ReplayHistory& history, uint32_t last);
