#pragma once
// sync: the beat counter the scenes follow, read fresh on each use.

#include "shell/frame_inputs.h"
#include "shell/timeline_motion.h"

// The instrument whose strikes the beat-synchronised events follow.
constexpr int SYNC_INSTRUMENT = 6;

// The age of SYNC_INSTRUMENT in replay ticks; a negative reading counts as 0.
// Noted in the frame's record like the scenes' other readings.
inline int syncReading()
{
    return syncFromCounter(readBeatCounter(SYNC_INSTRUMENT));
}
