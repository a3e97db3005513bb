#include "sound/silent_pacer.h"

void startPacer(SilentPacer& pacer, uint32_t nowMs, uint32_t periodMs)
{
    pacer.periodMs = periodMs == 0 ? 1 : periodMs;
    pacer.originMs = nowMs;
    pacer.ticksDone = 0;
}

int pacerTicksDue(SilentPacer& pacer, uint32_t nowMs, uint32_t* nextIntervalMs)
{
    uint32_t elapsed = nowMs - pacer.originMs;  // wraps with the millisecond clock
    uint32_t due = elapsed / pacer.periodMs;
    uint32_t behind = due - pacer.ticksDone;
    if (int32_t(behind) < 0)
        behind = 0;
    if (behind > PACER_MAX_TICKS_PER_CALL)
        behind = 1;  // stalled for long: the backlog is dropped, not raced through
    pacer.ticksDone = behind == 0 ? pacer.ticksDone : due;
    uint32_t next = (pacer.ticksDone + 1) * pacer.periodMs - elapsed;
    *nextIntervalMs = next == 0 ? 1 : next;
    return int(behind);
}
