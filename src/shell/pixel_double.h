#pragma once
// Puts a 320 x 240 frame on a 640 x 480 32-bit surface with doubled pixels:
// frame pixel (x, y) goes to surface pixels (2x, 2y) and (2x + 1, 2y). The odd
// surface rows are never written, so they keep the black of a new surface.

#include <cstdint>

// surface: the first byte of surface row 0; pitch: bytes from one surface row to the next.
void doublePixels(const uint32_t* frame, uint8_t* surface, int pitch);

// The same for a surface whose pixels are the bytes R, G, B, A in memory (a
// browser canvas): each frame pixel 0x00RRGGBB becomes R, G, B, 255, its top
// byte dropped, and the odd rows are left as they are.
void doublePixelsRgba(const uint32_t* frame, uint8_t* surface, int pitch);
