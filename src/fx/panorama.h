#pragma once
// The two-layer panorama: a front and a back picture, 982 x 240 native pixels
// each, seen through precomputed angle tables so that both bulge towards the
// middle column; the front scrolls twice as fast as the back. Front pixels equal
// to the front picture's first pixel show the back layer.

#include <cstdint>

constexpr int PANORAMA_WIDTH = 982;
constexpr int PANORAMA_HEIGHT = 240;

// Fills the column and row tables. Once, before the first drawPanorama.
void buildPanoramaTables();

// Draws the panorama at time t (ticks) into a 320 x 240 target.
void drawPanorama(uint32_t* target, int t, const uint32_t* front, const uint32_t* back);

// The table entries, for checks: the column offset of screen column x, and the
// offset (texture row x 982) of screen pixel (x, y).
int panoramaColumn(int x);
int panoramaRowOffset(int x, int y);
