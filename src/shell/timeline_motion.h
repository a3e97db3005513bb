#pragma once
// The timeline's curves and sizes: pure functions of the scene time d (ticks of
// the TickClock), the MusicPosition and the sync reading. Conversions from
// double to int truncate toward zero; angles are radians.

#include <cstdint>

// 1 at x = 0, 255 near x = 125.7, back to 1 near x = 251.3.
int rise(int x);
// 255 at x = 0, falling to 1 near x = 125.7.
int fall(int x);

// The opening's blur amount A: 41 + 30 sin(0.025 d) + 10 sin(0.1 d), held at 1
// while 421 <= d <= 629. Truncated, it lies between 1 and 81.
double openingBlurAmount(int d);

// sync: the age of instrument 6 in replay ticks, as the timeline uses it: a
// negative reading (the engine's -1 on the tick of a strike) counts as 0.
inline int syncFromCounter(int counter) { return counter < 0 ? 0 : counter; }

// The shaken scenes move a blurred picture sideways by a shift (target column
// minus source column) that jumps on every strike of instrument 6 and dies
// away as sync grows. Both expect d >= 0.

// Finale (scene 6) past d = 1680: shift amplitude 10 / (8 sync + 1); blur size
// 100 / (2 sync + 10) + 1, so 11 at sync 0 and 1 once sync passes 45.
int finaleShift(int d, int sync);
int finaleBlurSize(int sync);

// Shake (scene 7): shift amplitude 40 / (sync + 1); blur size from 16 at d = 0
// falling towards 1 as d grows.
int shakeShift(int d, int sync);
int shakeBlurSize(int d);

// The vertical smear of the zoom scene: 60 on the first smeared frame, one less
// per tick, never below 1.
int smearSize(int blurStart, int d);

// The beach's fade to black: 0 up to MP 1430, then 8 per row, at most 255.
int beachFadeWeight(uint32_t musicPosition);

// The credits' background mix weight past d = 700.
int creditsBackgroundWeight(int d);

// The dissolve's horizontal smear: n ticks since its start, at least 1, held at
// the largest size the row blur accepts over a whole row (320).
int dissolveSize(int n);

// The largest box the row blur accepts over a full 320-pixel row.
constexpr int MAX_ROW_BLUR = 320;
