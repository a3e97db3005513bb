#pragma once
// Amiga periods: 16 finetune rows (0 to 7: finetune 0 to +7, 8 to 15: -8 to -1)
// of seven octaves of 12 notes from C upward, plus an 85th entry that only the
// glissando search and an arpeggio past the top note read.

#include <cstdint>

constexpr int NOTE_COUNT = 84;
constexpr int NO_NOTE = 84;  // a decoded cell without a note
constexpr int PERIOD_ROW_LENGTH = 85;
constexpr int FINETUNE_ROWS = 16;

extern const uint16_t PERIOD_TABLE[FINETUNE_ROWS][PERIOD_ROW_LENGTH];
