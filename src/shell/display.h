#pragma once
// The display: a 640 x 480 x 32 window or screen showing the 320 x 240 frame
// with doubled pixels, and the one input the show honours, the request to stop.
// Implemented over SDL in display_sdl.cpp; tools that play the show without a
// screen link their own versions of these functions instead.

#include <cstdint>

// 0 on success, 1 when SDL or the video mode cannot be had.
int openDisplay(bool windowed);

// Copies the frame (76,800 native pixels) to the screen with doubled pixels and flips.
void presentFrame(const uint32_t* frame);

// 1 when the show must end: a quit event has arrived since the display opened
// (once seen, every later check reports it again), Escape is held, or the left
// mouse button is held. Empties the event queue, which holds nothing else the
// show uses, so that it cannot fill and drop a later quit event.
int quitRequested();

// Shuts all of SDL down.
void closeDisplay();

// A description of the last display failure, for the message start-up prints.
const char* displayError();
