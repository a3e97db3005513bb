#pragma once
// Pacing of the silent device: the replay runs at one tick per period (22 ms
// for 44 ticks a second) on average whatever the timer's granularity. SDL 1.2
// rounds timer intervals up to 10 ms steps, so the timer callback asks how many
// ticks are due by now and for how long to sleep until the next one.

#include <cstdint>

constexpr int PACER_MAX_TICKS_PER_CALL = 4;  // a longer stall is skipped, not replayed

struct SilentPacer {
    uint32_t periodMs = 22;
    uint32_t originMs = 0;  // time of tick 0 of the schedule
    uint32_t ticksDone = 0;
};

void startPacer(SilentPacer& pacer, uint32_t nowMs, uint32_t periodMs);

// The number of ticks to run now (counted as done) and, in *nextIntervalMs, the
// time until the next one is due (at least 1 ms).
int pacerTicksDue(SilentPacer& pacer, uint32_t nowMs, uint32_t* nextIntervalMs);
