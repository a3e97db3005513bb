// The offline clock against exact time: frame k at R frames a second is drawn
// at k / R seconds, but the clock holds whole microseconds. Every reading the
// frame makes must still fall where the exact time falls: the TickClock's
// ticks (70 a second, rounded half up) and the replay ticks played (one at
// the start of every 1000 samples at 44100 Hz).

#include <gtest/gtest.h>

#include "offline_show.h"
#include "shell/tick_clock.h"
#include "song_table.h"

namespace {

// Exact values at k / R seconds, in integers.
long exactClockTicks(long k, int rate)  // trunc(70 k / R + 1/2)
{
    return (140 * k + rate) / (2 * rate);
}

long exactReplayTicks(long k, int rate)  // ticks whose first sample, 1000 t, is at most 44100 k / R
{
    return k * 44100 / rate / 1000 + 1;
}

void checkRate(int rate, long frames)
{
    for (long k = 0; k < frames; ++k) {
        const int64_t micros = frameMicros(k, rate);
        ASSERT_LE(double(micros) - double(k) * 1e6 / rate, 1.0) << "frame " << k << " at " << rate;
        ASSERT_GE(double(micros) - double(k) * 1e6 / rate, 0.0) << "frame " << k << " at " << rate;
        ASSERT_EQ(ticksSinceOrigin(0, long(micros / 1000000), long(micros % 1000000)), exactClockTicks(k, rate))
            << "frame " << k << " at " << rate;
        ASSERT_EQ(songTicksDue(micros), exactReplayTicks(k, rate)) << "frame " << k << " at " << rate;
    }
}

TEST(OfflineClock, FramesReadTheClockAndTheMusicAtTheirExactTime)
{
    // Frame 200 at 60 a second is sample 147000, the first of tick 147.
    EXPECT_EQ(songTicksDue(frameMicros(200, 60)), 148);
    // The whole show's length (under four minutes) at the common rates...
    for (int rate : {24, 25, 30, 50, 60})
        checkRate(rate, 240L * rate);
    // ...and every whole rate up to 240 for a while.
    for (int rate = 1; rate <= 240; ++rate)
        checkRate(rate, 3000);
}

TEST(OfflineClock, SongReadingsFollowTheSameTicks)
{
    // songPositionAt (the frame renderer's reading) changes exactly at a tick's time.
    const SongTable& song = songTable();
    for (long k = 1; k < 2000; ++k) {
        const int64_t micros = frameMicros(k, 60);
        const size_t tick = size_t(exactReplayTicks(k, 60) - 1);
        ASSERT_EQ(songPositionAt(micros), song.position[tick]) << "frame " << k;
        ASSERT_EQ(songBeatAt(micros), song.beat[tick]) << "frame " << k;
    }
}

}  // namespace
