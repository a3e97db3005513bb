#pragma once
// sync: the beat counter the scenes follow, read fresh on each use.

#include "shell/music_position.h"
#include "shell/timeline_motion.h"

// The instrument whose strikes the beat-synchronised events follow.
constexpr int SYNC_INSTRUMENT = 6;

// The age of SYNC_INSTRUMENT in replay ticks; a negative reading counts as 0.
inline int syncReading()
{
    return syncFromCounter(instrumentAge(SYNC_INSTRUMENT));
}
