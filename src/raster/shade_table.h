#pragma once
// ShadeTable[i * 256 + j] = (i * j) >> 8: every per-channel multiply of the
// 32-bit fillers (a shade or a second colour selects the row).

#include <cstdint>

extern uint8_t ShadeTable[65536];

void buildShadeTable();

// The ShadeTable row of an 8.8 shade.
inline const uint8_t* shadeRow(uint32_t shade)
{
    return ShadeTable + ((shade >> 8) & 255u) * 256u;
}

// The word's R, G and B each multiplied by the row's factor; top byte kept.
inline uint32_t shadeWord(uint32_t word, const uint8_t* row)
{
    return (word & 0xFF000000u) | (uint32_t(row[(word >> 16) & 255u]) << 16) |
           (uint32_t(row[(word >> 8) & 255u]) << 8) | row[word & 255u];
}
