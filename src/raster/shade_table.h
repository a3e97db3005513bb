#pragma once
// ShadeTable[i * 256 + j] = (i * j) >> 8: every per-channel multiply of the
// 32-bit fillers (a shade or a second colour selects the row).

#include <cstdint>

extern uint8_t ShadeTable[65536];

void buildShadeTable();
