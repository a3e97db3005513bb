/*
 * Turns readings of a replaceable wall-clock source into 1/70-second ticks, counted from the whole
 * second of the first reading after start or after setClockSource.
 */
#include "shell/tick_clock.h"

#include <sys/time.h>

namespace {

void systemTime(long* seconds, long* microseconds)
{
    timeval tv;
    gettimeofday(&tv, nullptr);
    *seconds = tv.tv_sec;
    *microseconds = tv.tv_usec;
}

ClockSource clockSource = systemTime;
long clockOrigin = -1;  // whole seconds of the first reading; -1 until then

}  // namespace

int tickClock()
{
    long seconds, microseconds;
    clockSource(&seconds, &microseconds);
    // The origin keeps only whole seconds: a first reading at 5.5 s returns 0, and a second at 5.6
    // s returns 42.
    if (clockOrigin == -1) {
        clockOrigin = seconds;
        return 0;
    }
    return ticksSinceOrigin(clockOrigin, seconds, microseconds);
}

void setClockSource(ClockSource source)
{
    clockSource = source ? source : systemTime;
    clockOrigin = -1;
}
