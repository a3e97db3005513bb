#pragma once
// Puts a 320 x 240 frame on a 32-bit surface. In the window, doubled pixels on
// 640 x 480: frame pixel (x, y) goes to surface pixels (2x, 2y) and
// (2x + 1, 2y); the odd surface rows are never written, so they keep the black
// of a new surface. Full screen, the same picture scaled by a whole factor.

#include <cstdint>

// surface: the first byte of surface row 0; pitch: bytes from one surface row to the next.
void doublePixels(const uint32_t* frame, uint8_t* surface, int pitch);

// The same for a surface whose pixels are the bytes R, G, B, A in memory (a
// browser canvas): each frame pixel 0x00RRGGBB becomes R, G, B, 255, its top
// byte dropped, and the odd rows are left as they are.
void doublePixelsRgba(const uint32_t* frame, uint8_t* surface, int pitch);

// Where the scaled picture goes on a screen: the largest whole factor at which
// 320 x 240 fits (at least 1), and the picture's rectangle, centred.
struct ScaledPicture {
    int factor = 1;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};
ScaledPicture placeScaledPicture(int screenWidth, int screenHeight);

// The frame scaled by a whole factor, with the lines of the doubled picture:
// each frame row becomes `factor` surface rows, of which the first
// factor / 2 repeat the frame row, the last factor / 2 are never written (they
// keep the black of the cleared surface), and for an odd factor the one
// between shows the row at half brightness. So every frame row is the same
// number of rows tall and the light is half of it, as with doubled pixels.
// Each frame pixel spans `factor` columns. Factor 2 is doublePixels.
// surface: the picture's top-left pixel; pitch as above.
void scalePixels(const uint32_t* frame, uint8_t* surface, int pitch, int factor);
