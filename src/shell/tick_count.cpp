// The tick arithmetic of the TickClock, apart from the clock itself so that
// tools replacing tickClock (see platform_seam.h) can count ticks the same way.

#include "shell/tick_clock.h"

int ticksSinceOrigin(long origin, long seconds, long microseconds)
{
    // 70 ticks per second: the factor is 70 / 1,000,000 (its double is 7.000000000000001e-05).
    double micros = double(seconds - origin) * 1000000.0 + double(microseconds);
    return int(micros * 0.00007 + 0.5);
}
