#pragma once
// The scene timeline: eight frame loops in a row, each running while the
// MusicPosition is at or below its scene's last position, so the music alone
// decides when a scene ends. Inside a scene everything that moves follows d,
// the TickClock ticks since the scene's time base began. A frame: read the
// clock, compose the picture, present it, ask whether to quit. The clock, the
// music and the screen are reached through the functions of platform_seam.h.

#include "shell/beat_sync.h"  // IWYU pragma: export
#include "shell/scene.h"       // IWYU pragma: export

// Runs the whole timeline with TitleText; returns when the last scene has
// ended or the user has quit.
void runTimeline(char* titleText);
// The same on a state the caller keeps (its title must be set); tools read the
// scene and d of each frame from it as it is presented.
void runTimeline(TimelineState& state);

// The steps between scenes. After the opening: the panorama tables and the
// zoom size. After the credits: OverlayPicture turned by 180 degrees in place
// (it stays turned; overlayPictureTurned tells which way it stands now).
void prepareForPanorama();
void turnOverlayPicture();
bool overlayPictureTurned();
