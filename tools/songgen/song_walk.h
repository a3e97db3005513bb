// Plays the compiled song's order list the way the replay engine advances
// (speed and pattern-delay commands, breaks, jumps, the F00 freeze) to tell
// when each order and row is reached. Ticks run at 44.1 per second.
#pragma once

#include "song_text.h"

#include <vector>

constexpr double TICKS_PER_SECOND = 44.1;

struct RowVisit {
    int order;
    int row;
    long startTick;
    int speed;       // ticks per row in force on this row
    int duration;    // ticks the row lasts (speed x pattern delay)
};

struct SongWalk {
    std::vector<RowVisit> rows;   // every row played until the freeze or the first wrap
    bool frozen = false;          // stopped by F00
    long endTick = 0;             // tick at which the frozen row starts, or the wrap
};

SongWalk walkSong(const Song& song);
