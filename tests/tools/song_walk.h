#pragma once
// The built-in module read from its embedded bytes, and a walk through its
// orders the way the replay engine plays them: which row plays at which tick,
// and where the song freezes. The song tests check the show's timing on it;
// others derive lengths from it.

#include "embedded_assets.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace song_walk {

constexpr int CHANNELS = 10;
constexpr double TICKS_PER_SECOND = 44.1;

struct SampleHeader {
    uint32_t length, repeatStart, repeatLength;   // bytes
    int volume;
    const int8_t* data;
};

struct Cell {
    int instrument, period, command, param;
};

struct Module {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    int songLength = 0, restart = 0, highestPattern = 0;
    std::array<int, 128> orders{};
    std::array<SampleHeader, 32> samples{};   // 1..31

    Cell cell(int pattern, int row, int channel) const
    {
        const uint8_t* c = bytes + 1084 + (size_t(pattern) * 64 * CHANNELS + size_t(row) * CHANNELS + size_t(channel)) * 4;
        return {(c[0] & 0xF0) | (c[2] >> 4), ((c[0] & 0x0F) << 8) | c[1], c[2] & 0x0F, c[3]};
    }
    Cell cellAt(int order, int row, int channel) const { return cell(orders[size_t(order)], row, channel); }
};

inline uint32_t word(const uint8_t* p) { return (uint32_t(p[0]) << 8) | p[1]; }

inline Module loadBuiltin()
{
    const EmbeddedAsset* asset = findEmbeddedAsset("BuiltinModule");
    Module m;
    if (!asset) return m;
    m.bytes = asset->data;
    m.size = asset->size;
    for (int s = 1; s <= 31; ++s) {
        const uint8_t* h = m.bytes + 20 + (s - 1) * 30;
        m.samples[size_t(s)] = {word(h + 22) * 2, word(h + 26) * 2, word(h + 28) * 2, h[25], nullptr};
    }
    m.songLength = m.bytes[950];
    m.restart = m.bytes[951];
    for (int i = 0; i < 128; ++i) {
        m.orders[size_t(i)] = m.bytes[952 + i];
        m.highestPattern = std::max(m.highestPattern, m.orders[size_t(i)]);
    }
    size_t offset = 1084 + size_t(m.highestPattern + 1) * 64 * CHANNELS * 4;
    for (int s = 1; s <= 31; ++s) {
        m.samples[size_t(s)].data = reinterpret_cast<const int8_t*>(m.bytes + offset);
        offset += m.samples[size_t(s)].length;
    }
    return m;
}

// One played row: where and when.
struct Visit {
    int order, row;
    long tick;       // start
    int duration;    // ticks
};

struct Walk {
    std::vector<Visit> rows;
    bool frozen = false;
    long lengthTicks = 0;

    double seconds(int order, int row) const
    {
        for (const Visit& v : rows)
            if (v.order == order && v.row == row) return double(v.tick) / TICKS_PER_SECOND;
        return -1;
    }
    // Time at which the position first passes the bound (order * 100 + row).
    double passes(int bound) const
    {
        for (const Visit& v : rows)
            if (v.order * 100 + v.row > bound) return double(v.tick) / TICKS_PER_SECOND;
        return double(lengthTicks) / TICKS_PER_SECOND;
    }
};

// Advances through the orders the way the replay engine does: Fxx (xx <= 31)
// sets ticks per row from its own row on, F00 freezes, EEx repeats the row x
// more times, Dxy and Bxx leave the pattern.
inline Walk walkModule(const Module& m)
{
    Walk w;
    int speed = 6, order = 0, row = 0;
    long tick = 0;
    while (w.rows.size() < 20000) {
        int delay = 0, breakRow = -1, jump = -1;
        bool freeze = false;
        for (int ch = 0; ch < CHANNELS; ++ch) {
            Cell c = m.cellAt(order, row, ch);
            if (c.command == 0xF && c.param <= 31) {
                if (c.param == 0) freeze = true;
                else speed = c.param;
            } else if (c.command == 0xE && (c.param >> 4) == 0xE) {
                delay = std::max(delay, c.param & 15);
            } else if (c.command == 0xD) {
                breakRow = std::min(63, (c.param >> 4) * 10 + (c.param & 15));
            } else if (c.command == 0xB) {
                jump = c.param;
            }
        }
        if (freeze) {
            w.rows.push_back({order, row, tick, 0});
            w.frozen = true;
            w.lengthTicks = tick;
            return w;
        }
        int duration = speed * (1 + delay);
        w.rows.push_back({order, row, tick, duration});
        tick += duration;
        if (jump >= 0 || breakRow >= 0) {
            order = jump >= 0 ? jump : order + 1;
            row = breakRow >= 0 ? breakRow : 0;
        } else if (++row > 63) {
            ++order;
            row = 0;
        }
        if (order >= m.songLength) break;
    }
    w.lengthTicks = tick;
    return w;
}

}  // namespace song_walk
