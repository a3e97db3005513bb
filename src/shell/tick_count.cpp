// The tick arithmetic of the TickClock, apart from the clock itself so that
// tools replacing tickClock (see platform_seam.h) can count ticks the same way.

#include "shell/tick_clock.h"

int ticksSinceOrigin(long origin, long seconds, long microseconds)
{
    // 70 ticks per second: the factor is 70 / 1,000,000 as the double
    // 7.000000000000001e-05. (The literal 0.00007 would be the double just below
    // it, and a reading exactly half a tick past a tick, such as 50,000 us,
    // would then round down instead of up.)
    constexpr double TICKS_PER_MICROSECOND = 7.000000000000001e-05;
    static_assert(TICKS_PER_MICROSECOND > 0.00007);
    double micros = double(seconds - origin) * 1000000.0 + double(microseconds);
    return int(micros * TICKS_PER_MICROSECOND + 0.5);
}
