#pragma once
// The pattern commands, as two tables of small functions: what a command does
// on its row's first tick, and what it does on the other ticks of the row.

#include <cstdint>

#include "sound/module.h"
#include "sound/player_state.h"

struct EffectCall {
    ChannelState& ch;
    const PatternCell& cell;
    int channel;
    unsigned p, x, y;  // parameter and its two digits
    uint32_t tick;
};

using Effect = void (*)(const EffectCall&);

// Index of a command in the tables: 0 to 15, or 16 + x for the extended
// command 14 (E), whose first digit names the action.
constexpr int EFFECT_SLOTS = 32;
inline int effectSlot(unsigned command, unsigned parameter)
{
    return command == 14 ? 16 + int(parameter >> 4) : int(command);
}

extern const Effect ROW_EFFECTS[EFFECT_SLOTS];
extern const Effect TICK_EFFECTS[EFFECT_SLOTS];
