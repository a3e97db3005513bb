#pragma once
// What the program needs from the web page it runs in (browser builds only;
// browser_web.cpp). The page passes a `showStats` object in the module's
// settings; these functions keep it up to date for the page and its tests.

#include <cstdint>

// Sets up emscripten's SDL screen for a program that writes every pixel it
// shows: a lock does not read the canvas back, and the alpha bytes are ours.
void prepareCanvasSurface();

// Marks the moment a frame is composed and its presentation begins.
void frameComposed();

// Hands control to the browser until its next display refresh
// (requestAnimationFrame). Called once per presented frame; counts the frame
// and the time of its work (from the previous refresh to this call) against
// the MusicPosition it was drawn at.
void waitForDisplayRefresh();

// Hands control to the browser for about that many milliseconds (timers, the
// audio callback and the page's events run meanwhile).
void yieldToBrowser(int milliseconds);

// Counts one run of the audio callback.
void countAudioCallback();

// Tells the page that the show is over, with the program's exit status.
void reportShowEnd(int status);

// A periodic timer of the browser (emscripten's SDL has no SDL_SetTimer):
// callback(period) every period milliseconds until stopped.
void startBrowserTimer(uint32_t period, uint32_t (*callback)(uint32_t));
void stopBrowserTimer();
