#include "song_end.h"

#include <algorithm>

#include "sound/module.h"
#include "sound/player.h"

namespace {

uint8_t& playedFlag(SongEndWatch& w, int order, int row)
{
    return w.played[size_t(order) * PATTERN_ROWS + size_t(row)];
}

}  // namespace

void startSongEndWatch(SongEndWatch& watch, int passes)
{
    watch = SongEndWatch();
    watch.passes = passes;
    watch.rowsSeen = player.rowsStarted;
    watch.played.assign(size_t(ORDER_LIST_LENGTH) * PATTERN_ROWS, 0);
}

void beforeTick(SongEndWatch& watch)
{
    watch.rowBefore = player.row.load(std::memory_order_relaxed);
}

bool songEndAfterTick(SongEndWatch& watch)
{
    if (watch.ended || player.rowsStarted == watch.rowsSeen)
        return false;  // no new row: the same row goes on, is held, or the song is frozen
    watch.rowsSeen = player.rowsStarted;
    const int order = player.rowOrder;
    const int row = int(player.rowCells - loadedModule.patternStart[player.currentPattern]) /
                    loadedModule.channelCount;
    if (order < 0 || order >= ORDER_LIST_LENGTH || row < 0 || row >= PATTERN_ROWS)
        return false;
    // A jump (Bxx) or a break (Dxx) leaves row 63 behind it, so the song moves
    // on to another order position; only a pattern loop takes it back within
    // its order without that. The loop's rows are played again: they count as
    // new in this pass.
    const bool patternLoop = watch.rowBefore < PATTERN_ROWS - 1 && order == watch.lastOrder && row <= watch.lastRow;
    if (patternLoop)
        std::fill(&playedFlag(watch, order, row) + 1, &playedFlag(watch, order, watch.lastRow) + 1, 0);
    watch.lastOrder = order;
    watch.lastRow = row;
    if (patternLoop || !playedFlag(watch, order, row)) {
        playedFlag(watch, order, row) = 1;
        return false;
    }
    // Here a pass ends and the next begins with this row.
    ++watch.passesDone;
    std::fill(watch.played.begin(), watch.played.end(), 0);
    playedFlag(watch, order, row) = 1;
    if (watch.passesDone < watch.passes)
        return false;
    watch.ended = true;
    watch.endOrder = order;
    watch.endRow = row;
    return true;
}
