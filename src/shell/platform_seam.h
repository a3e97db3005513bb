#pragma once
// The seam between the show and the world outside it.
//
// Start-up, the timeline and shutdown reach the clock, the music, the screen
// and the sound output only through the plain functions declared in the
// headers below. The program takes them from these object files, the
// desktop's and a web browser's:
//
//   function                     desktop (SDL 1.2)                 browser (emscripten)
//   tickClock                    shell/tick_clock.cpp         (c)  shell/show_clock_web.cpp      (p)
//   musicPosition,
//   instrumentAge,
//   tickWhenMusicPassed          shell/music_position.cpp     (c)  shell/show_clock_web.cpp      (p)
//   openDisplay, presentFrame,
//   quitRequested,
//   closeDisplay, displayError   shell/display_sdl.cpp        (p)  shell/display_browser_sdl.cpp (p)
//   selectSoundDevice,
//   startMusicClock, stopMusic   sound/sound_device_sdl.cpp   (p)  sound/sound_device_web.cpp    (p)
//   reportExitStatus (main)      shell/program_end_sdl.cpp    (p)  shell/program_end_web.cpp     (p)
//
// (c) in show_core, (p) in show_platform. src/CMakeLists.txt picks the files:
// a browser build leaves the desktop's out. In a browser the music is mixed
// ahead of the sound that is heard, and the clocks follow what is heard
// (show_clock_web.cpp); browser_web.cpp is the display's side of the page.
//
// A program that plays the show without SDL (the frame renderer, the capture,
// the timeline tests) links show_core without show_platform and brings its
// own definitions of all of them as object files (tools/offline does this as
// an object library). Object files are linked before any archive is searched,
// so tick_clock.o and music_position.o are then never taken from show_core;
// should something still pull one of them in (setClockSource, say), the link
// fails with a duplicate definition instead of quietly mixing two clocks.
// Nothing here is a virtual call or a function pointer: each frame calls these
// functions directly, a handful of times.
//
// What the timeline relies on:
//   tickClock()        1/70-second ticks; the first call returns 0, later
//                      readings never go backwards. A frame reads it at its top
//                      and some scenes read it again ("now") while drawing.
//   musicPosition()    order x 100 + row, compared unsigned; -37 before the
//                      first row. Read before every frame and while drawing.
//   instrumentAge(6)   the beat counter: replay ticks since instrument 6 was
//                      struck (999999 before its first strike, -1 on the tick
//                      of a strike, which the timeline counts as 0).
//   presentFrame(p)    once per drawn frame, with FrameBuffer (or WorkBuffer in
//                      one stretch of the zoom scene), fully composed.
//   quitRequested()    once per frame, right after presentFrame; non-zero ends
//                      the show (every remaining scene is skipped).
//   tickWhenMusicPassed(last)  once between two scenes: the TickClock reading
//                      the next scene's time base starts from.
// An offline driver advances its clock and its music between presentFrame
// calls; readings taken within one frame may then all see the same instant.

#include "shell/display.h"         // IWYU pragma: export
#include "shell/music_position.h"  // IWYU pragma: export
#include "shell/program_end.h"     // IWYU pragma: export
#include "shell/tick_clock.h"      // IWYU pragma: export
#include "sound/sound_device.h"    // IWYU pragma: export
