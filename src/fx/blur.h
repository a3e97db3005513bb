#pragma once
// Box blurs along rows and along columns whose cost does not depend on the box
// size: running sums over a sliding window, each channel value entering the sum
// already divided by the size, so every channel sum stays within its byte.

#include <cstdint>

constexpr int DIVISION_ROWS = 640;
constexpr int BLUR_MAX_SIZE = DIVISION_ROWS - 1;  // 639

// DivisionTable[n][v] = v / n for n = 1..639; row 0 holds 255 everywhere.
extern int32_t DivisionTable[DIVISION_ROWS][256];

// Fills DivisionTable. Once, before the first blur.
void buildDivisionTable();

// The same quotients by a multiply: for n = 1..639 and v = 0..255,
// (v x divisionMultiplier(n)) >> 18 is v / n exactly (the multiplier's excess
// over 2^18 / n costs v x that excess / 2^18 < 255 / 2^18, less than the 1 / n a
// quotient's fraction stays short of the next whole number). WebAssembly cannot
// read a table for several pixels at once but can multiply them, so the browser's
// blurs divide this way; the desktop's read the table.
constexpr uint32_t divisionMultiplier(int n)
{
    return ((uint32_t(1) << 18) + uint32_t(n) - 1) / uint32_t(n);
}
constexpr uint32_t quotientByMultiply(uint32_t v, uint32_t multiplier)
{
    return (v * multiplier) >> 18;
}

// Both filters read the width x height rectangle at (sourceX, sourceY) of the
// source and write the rectangle of the same size at (targetX, targetY) of the
// target; both pictures have rows stride pixels apart and should be different
// buffers. Pixels outside the rectangle count as black; only the R, G and B bytes
// are read and the written top byte is 0. The size is held to 1..639 and to at
// most the width (blurRows) or the height (blurColumns). For an even size the
// window reaches one pixel further right (down) than left (up).
void blurRows(const uint32_t* source, uint32_t* target, int sourceX, int sourceY, int targetX,
              int targetY, int width, int height, int stride, int size);
void blurColumns(const uint32_t* source, uint32_t* target, int sourceX, int sourceY, int targetX,
                 int targetY, int width, int height, int stride, int size);
