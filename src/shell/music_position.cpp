/*
 * Desktop readings of the replay engine's position and instrument counters, and of the TickClock.
 */
#include "shell/music_position.h"

#include "shell/tick_clock.h"
#include "sound/player.h"

unsigned musicPosition()
{
    return playerPosition();
}

int instrumentAge(int instrument)
{
    return instrumentTicks[instrument].load(std::memory_order_relaxed);
}

// The argument goes unused; the TickClock reading taken now is returned.
int tickWhenMusicPassed(unsigned)
{
    return tickClock();
}
