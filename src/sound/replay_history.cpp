/*
 * Keeps the replay state by output sample in two rings: one moment per recorded tick, and a log of
 * the samples at which the MusicPosition changed. resetReplayHistory must run first. It seeds slot
 * 0 with a moment at INT64_MIN, so recordReplayMoment always has a previous moment to compare
 * with, and replayMomentAt finds one at or before any sample. Callers record in increasing sample
 * order, which the binary search and the ordered scan of the change log depend on.
 */
#include "sound/replay_history.h"

namespace {

ReplayMoment& slot(ReplayHistory& history, int64_t n)
{
    // n is never negative here, so % gives the ring index directly; moment 1024 overwrites moment
    // 0.
    return history.moments[n % REPLAY_HISTORY_TICKS];
}

const ReplayMoment& slot(const ReplayHistory& history, int64_t n)
{
    return history.moments[n % REPLAY_HISTORY_TICKS];
}

void takeState(ReplayMoment& moment, int64_t sample)
{
    moment.sample = sample;
    moment.position = playerPosition();
    for (int i = 0; i < INSTRUMENT_COUNTERS; ++i)
        moment.instrumentTicks[i] = instrumentTicks[i].load(std::memory_order_relaxed);
}

}  // namespace

void resetReplayHistory(ReplayHistory& history)
{
    history.recorded = 0;
    history.changeCount = 0;
    takeState(slot(history, 0), INT64_MIN);
    history.recorded = 1;
}

void recordReplayMoment(ReplayHistory& history, int64_t sample)
{
    // Read before the new slot is written, since that slot may hold an old moment after the ring
    // has wrapped.
    const uint32_t before = slot(history, history.recorded - 1).position;
    ReplayMoment& moment = slot(history, history.recorded);
    takeState(moment, sample);
    ++history.recorded;
    if (moment.position != before) {
        history.changes[history.changeCount % POSITION_LOG_SIZE] = {sample, moment.position};
        ++history.changeCount;
    }
}

const ReplayMoment& replayMomentAt(const ReplayHistory& history, int64_t sample)
{
    // Binary search over the moments kept: the last one at or before sample.
    int64_t low = history.recorded > REPLAY_HISTORY_TICKS ? history.recorded - REPLAY_HISTORY_TICKS : 0;
    int64_t high = history.recorded - 1;
    if (slot(history, low).sample > sample)
        return slot(history, low);
    while (low < high) {
        // Rounding up lets low always move: with low 4 and high 5, middle is 5, so the loop cannot
        // stall at 4.
        const int64_t middle = low + (high - low + 1) / 2;
        if (slot(history, middle).sample <= sample)
            low = middle;
        else
            high = middle - 1;
    }
    return slot(history, low);
}

int64_t samplePastPosition(const ReplayHistory& history, uint32_t last)
{
    // Only the last 4096 changes are still in the ring; older ones are skipped.
    const int64_t first = history.changeCount > POSITION_LOG_SIZE ? history.changeCount - POSITION_LOG_SIZE : 0;
    for (int64_t n = first; n < history.changeCount; ++n) {
        const PositionChange& change = history.changes[n % POSITION_LOG_SIZE];
        if (change.position > last)
            return change.sample;
    }
    return -1;
}
