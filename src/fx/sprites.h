#pragma once
// The sprite swarm: fifty glowing sprites circling in depth, added onto the frame
// byte by byte with saturation.

#include <cstdint>

constexpr int SPRITE_SIZE = 32;
constexpr int SPRITE_COUNT = 50;

// Adds the swarm at time t (ticks) onto a 320 x 240 target. The sprite is
// 32 x 32 native pixels.
void drawSpriteSwarm(uint32_t* target, int t, const uint32_t* sprite);
