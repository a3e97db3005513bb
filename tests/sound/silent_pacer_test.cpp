// The silent device's pacing, under a model of SDL 1.2's timer thread (which
// rounds every interval up to 10 ms) and under an exact timer.

#include <gtest/gtest.h>

#include "sound/silent_pacer.h"

namespace {

uint32_t roundUpTo10(uint32_t ms)
{
    return (ms + 9) / 10 * 10;
}

// SDL 1.2's threaded timer: checked about every millisecond; it fires when more
// than (interval - 10) ms have passed since the last alarm, then moves the
// alarm on by the interval; the callback's result, rounded up, is the next interval.
int ticksInSdl12Timer(uint32_t runMs, uint32_t requestedMs)
{
    SilentPacer pacer;
    startPacer(pacer, 0, requestedMs);
    uint32_t interval = roundUpTo10(requestedMs);
    uint32_t lastAlarm = 0;
    int ticks = 0;
    for (uint32_t now = 1; now <= runMs; ++now) {
        if (int(now - lastAlarm) > int(interval) - 10) {
            if (now - lastAlarm < interval)
                lastAlarm += interval;
            else
                lastAlarm = now;
            uint32_t next = 0;
            ticks += pacerTicksDue(pacer, now, &next);
            EXPECT_GE(next, 1u);
            interval = roundUpTo10(next);
        }
    }
    return ticks;
}

// A timer that fires exactly when asked.
int ticksInExactTimer(uint32_t runMs, uint32_t requestedMs)
{
    SilentPacer pacer;
    startPacer(pacer, 0, requestedMs);
    int ticks = 0;
    for (uint32_t now = requestedMs; now <= runMs;) {
        uint32_t next = 0;
        int n = pacerTicksDue(pacer, now, &next);
        EXPECT_EQ(n, 1) << now;
        ticks += n;
        now += next;
    }
    return ticks;
}

TEST(SilentPacer, KeepsTheRequestedRateWhateverTheTimerGranularity)
{
    // 10 s at 22 ms: 454 ticks (45.45 a second), where a plain 22 ms SDL 1.2
    // timer would give one per 30 ms, 333.
    int sdl12 = ticksInSdl12Timer(10000, 22);
    EXPECT_GE(sdl12, 453);
    EXPECT_LE(sdl12, 455);
    EXPECT_EQ(ticksInExactTimer(10000, 22), 454);
}

TEST(SilentPacer, CatchesUpBrieflyButDropsALongStall)
{
    SilentPacer pacer;
    startPacer(pacer, 1000, 22);
    uint32_t next = 0;
    EXPECT_EQ(pacerTicksDue(pacer, 1010, &next), 0);
    EXPECT_EQ(next, 12u);
    EXPECT_EQ(pacerTicksDue(pacer, 1022, &next), 1);
    EXPECT_EQ(next, 22u);
    EXPECT_EQ(pacerTicksDue(pacer, 1070, &next), 2);  // 66 ms: ticks 2 and 3
    EXPECT_EQ(next, 18u);
    EXPECT_EQ(pacerTicksDue(pacer, 3000, &next), 1);  // a 2 s stall: one tick, no burst
    EXPECT_EQ(pacerTicksDue(pacer, 3000, &next), 0);
    EXPECT_EQ(next, 22u - (2000 % 22));
}

}  // namespace
