/*
 * Steps through the order list row by row, reading each row's speed, pattern-delay, break and jump
 * commands to find how long the row lasts and where play goes next. Each visit is recorded. The
 * walk stops at an F00 freeze, when play moves past the last order, or once more than 100000 rows
 * are recorded.
 */
#include "song_walk.h"

#include <algorithm>

SongWalk walkSong(const Song& song)
{
    SongWalk walk;
    int speed = 6, order = 0, row = 0;
    long tick = 0;
    const int length = int(song.orders.size());
    while (true) {
        const PatternRows& rows = song.patterns[size_t(song.orders[size_t(order)])].rows;
        int delay = 0, breakRow = -1, jump = -1;
        bool freeze = false;
        for (const Cell& c : rows[size_t(row)]) {
            if (!c.hasFx) continue;
            // Only F parameters up to 31 are treated as speed. F00 freezes, and higher values
            // leave the speed unchanged here.
            if (c.fx == 0xF && c.param <= 31) {
                if (c.param == 0) freeze = true;
                else speed = c.param;
            } else if (c.fx == 0xE && (c.param >> 4) == 0xE) {
                // Among several EEx commands on a row, the largest wins. For example, EE3 at speed
                // 6 makes the row last 6*4=24 ticks.
                delay = std::max(delay, c.param & 15);
            } else if (c.fx == 0xD) {
                // The D parameter is read as two decimal digits, so 0x25 goes to row 25, capped at
                // 63.
                breakRow = std::min(63, (c.param >> 4) * 10 + (c.param & 15));
            } else if (c.fx == 0xB) {
                jump = c.param;
            }
        }
        if (freeze) {
            walk.rows.push_back({order, row, tick, 0, 0});
            walk.frozen = true;
            walk.endTick = tick;
            return walk;
        }
        int duration = speed * (1 + delay);
        walk.rows.push_back({order, row, tick, speed, duration});
        tick += duration;
        if (jump >= 0 || breakRow >= 0) {
            // With only D, play moves to the next order. With only B, play starts at row 0 of the
            // jump target.
            order = jump >= 0 ? jump : order + 1;
            row = breakRow >= 0 ? breakRow : 0;
        } else if (++row >= ROWS) {
            ++order;
            row = 0;
        }
        if (order >= length) {
            walk.endTick = tick;
            return walk;   // the song would continue at the restart position
        }
        if (walk.rows.size() > 100000) return walk;
    }
}
