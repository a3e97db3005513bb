#pragma once
// Where a song ends, as players find it: when playing reaches a row it has
// already played in this pass (the return to the restart position past the
// last order, or a jump backwards). A pattern loop (E6x) plays its rows again
// without ending the song. Follows the replay engine from outside, one tick at
// a time.

#include <cstdint>
#include <vector>

struct SongEndWatch {
    int passes = 1;      // passes to play before the song counts as ended
    int passesDone = 0;  // passes completed so far
    // The row the pass ended on (order, row); valid once ended.
    bool ended = false;
    int endOrder = -1, endRow = -1;

    // The row being played: the last one the song moved to.
    int lastOrder = -1, lastRow = -1;

    // Kept between ticks.
    uint32_t rowsSeen = 0;
    int rowBefore = 0;  // player.row before the tick (63 after a jump or break)
    std::vector<uint8_t> played;  // per order position and row, in this pass
};

// Readies the watch for a song just started (after loadAndStartModule).
void startSongEndWatch(SongEndWatch& watch, int passes);

// Call right before and right after every replay tick. songEndAfterTick is true
// when the tick just played started the row at which the last pass ends (the
// song's end lies at the start of that tick); from then on watch.ended is set.
void beforeTick(SongEndWatch& watch);
bool songEndAfterTick(SongEndWatch& watch);
