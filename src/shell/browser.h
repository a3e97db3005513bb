#pragma once
// What the program's display needs from the web page it runs in (browser
// builds only; browser_web.cpp). The page passes a `showStats` object in the
// module's settings; these functions keep it up to date for the page and its
// tests.

// Sets up emscripten's SDL screen for a program that writes every pixel it
// shows: a lock does not read the canvas back, and the alpha bytes are ours.
void prepareCanvasSurface();

// Marks the moment the drawing of the next frame begins: the frame loop's
// check after a presented frame, the last of the display's calls before it.
void frameDrawingBegins();

// Marks the moment a frame is composed and its presentation begins.
void frameComposed();

// Hands control to the browser until its next display refresh
// (requestAnimationFrame). Called once per presented frame; counts the frame
// and the time of its work (from the previous refresh to this call) against
// the MusicPosition it was drawn at. The frame composed next reaches the
// screen at the refresh after this one: the show's clocks are set to the
// middle of its time there (show_clock_web.h).
void waitForDisplayRefresh();
