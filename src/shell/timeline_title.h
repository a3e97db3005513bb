#pragma once
// The finale's animated title and the overlay's half turn.

#include <cstdint>

// One frame of the title animation at scene time d (d >= 0): the letter at
// (d / 10) mod 10 becomes a capital, then the letter at ((d + 100) / 13) mod 10
// a small letter (so that one wins when both are the same). Only the ASCII
// letters change; the space, 'ä' (0xE4) and the terminating zero stay as they
// are. The changes persist from frame to frame.
void animateTitle(char* title, int d);

// Turns a picture by 180 degrees in place: pixel i swaps with pixel count - 1 - i.
void turnPicture(uint32_t* pixels, int count);
