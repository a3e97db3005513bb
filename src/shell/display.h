#pragma once
// The display: a 640 x 480 x 32 window showing the 320 x 240 frame with
// doubled pixels, or the full screen at the desktop's size showing it scaled
// by a whole factor, and the one input the show honours, the request to stop.
// Implemented over SDL in display_sdl.cpp; tools that play the show without a
// screen link their own versions of these functions instead.

#include <cstdint>

// 0 on success, 1 when SDL, a screen or the video mode cannot be had.
int openDisplay(bool windowed);

// Copies the frame (76,800 native pixels) to the screen, with doubled pixels
// in the window, and shows it.
void presentFrame(const uint32_t* frame);

// 1 when the show must end: a quit event, or a press of Escape or of the left
// mouse button, has arrived since the display opened (once seen, every later
// check reports it again, even when the key or button has been let go), or
// Escape or the left mouse button is held. Empties the event queue, which
// holds nothing else the show uses, so that it cannot fill and drop a later
// quit event.
int quitRequested();

// Shuts all of SDL down.
void closeDisplay();

// A description of the last display failure, for the message start-up prints.
const char* displayError();
