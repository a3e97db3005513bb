#pragma once
// The built-in pictures that start-up prepares in a changed form.

#include <cstdint>

// Every byte b of the source (all four bytes of each pixel, the top byte too)
// becomes 255 - b in the target: the top byte of every target pixel is 255.
void invertPicture(const uint32_t* source, uint32_t* target, int pixelCount);

// Halves the brightness of a picture in place: p becomes (p >> 1) & 0x7F7F7F.
void halvePicture(uint32_t* pixels, int pixelCount);
