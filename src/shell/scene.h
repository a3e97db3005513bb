#pragma once
// The eight scenes: their numbers, names and last MusicPositions, the state
// the timeline hands to each frame, and each scene's frame. A scene's frame
// composes one picture from the scene time d and the state; the timeline
// (timeline.h) decides which scene runs and when.

#include <cstdint>

#include "shell/timeline_state.h"  // IWYU pragma: export

// Scenes are numbered 1 to 8; index 0 is unused. A scene runs while the
// MusicPosition is at or below its last position.
constexpr unsigned SCENE_LAST_POSITION[SCENE_COUNT + 1] = {0,    199,  599,  999, 1499,
                                                           1899, 2299, 2348, 2356};
inline constexpr const char* SCENE_NAMES[SCENE_COUNT + 1] = {
    "", "opening", "panorama", "zoom", "beach", "credits", "finale", "shake", "dissolve",
};

// One frame of a scene at scene time d: composes it (reading the music and,
// where the scene says "now", the clock) and returns the buffer to present,
// FrameBuffer except during the zoom's smear.
const uint32_t* drawOpeningFrame(TimelineState& state, int d);
const uint32_t* drawPanoramaFrame(TimelineState& state, int d);
const uint32_t* drawZoomFrame(TimelineState& state, int d);
const uint32_t* drawBeachFrame(TimelineState& state, int d);
const uint32_t* drawCreditsFrame(TimelineState& state, int d);
const uint32_t* drawFinaleFrame(TimelineState& state, int d);
const uint32_t* drawShakeFrame(TimelineState& state, int d);
const uint32_t* drawDissolveFrame(TimelineState& state, int d);

// The frame of scene 1..8 by number.
const uint32_t* drawSceneFrame(int scene, TimelineState& state, int d);
