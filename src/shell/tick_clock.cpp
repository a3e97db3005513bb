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

int ticksSinceOrigin(long origin, long seconds, long microseconds)
{
    // 70 ticks per second: the factor is 70 / 1,000,000 (its double is 7.000000000000001e-05).
    double micros = double(seconds - origin) * 1000000.0 + double(microseconds);
    return int(micros * 0.00007 + 0.5);
}

int tickClock()
{
    long seconds, microseconds;
    clockSource(&seconds, &microseconds);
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
