#pragma once
// The scene timeline: eight frame loops in a row, each running while the
// MusicPosition is at or below its scene's last position, so the music alone
// decides when a scene ends. Inside a scene everything that moves follows d,
// the TickClock ticks since the scene's time base began. A frame: read the
// clock, compose the picture, present it, ask whether to quit. The clock, the
// music and the screen are reached through the functions of platform_seam.h.

#include <cstdint>

constexpr int SCENE_COUNT = 8;

// Scenes are numbered 1 to 8; index 0 is unused.
constexpr unsigned SCENE_LAST_POSITION[SCENE_COUNT + 1] = {0,    199,  599,  999, 1499,
                                                           1899, 2299, 2348, 2356};
extern const char* const SCENE_NAMES[SCENE_COUNT + 1];  // "opening" ... "dissolve"

// The instrument whose strikes the beat-synchronised events follow.
constexpr int SYNC_INSTRUMENT = 6;

struct TimelineState {
    char* title = nullptr;            // TitleText: 10 characters and a zero; the finale changes it
    bool running = true;              // false for good once a quit has been requested
    int start[SCENE_COUNT + 1] = {};  // the tickClock reading each scene's time base starts from
    int fadeStart = -1;               // the opening's fade-out: d of its first frame, -1 until then
    int blurStart = -1;               // the zoom's smear: d of its first frame, -1 until then
    int scene = 0;                    // the scene of the frame being drawn (0 before the first)
    int d = 0;                        // and its scene time
    // Called after each frame once quitRequested has been asked, when set (the
    // start-up probe's hook; the show sets none): false ends the show as a quit does.
    bool (*framePresented)() = nullptr;
};

// Runs the whole timeline with TitleText; returns when the last scene has
// ended or the user has quit.
void runTimeline(char* titleText);
// The same on a state the caller keeps (its title must be set); tools read the
// scene and d of each frame from it as it is presented.
void runTimeline(TimelineState& state);

// sync: the beat counter as the timeline reads it, fresh on each use; a
// negative reading counts as 0.
int syncReading();

// The steps between scenes. After the opening: the panorama tables and the
// zoom size. After the credits: OverlayPicture turned by 180 degrees in place
// (it stays turned; overlayPictureTurned tells which way it stands now).
void prepareForPanorama();
void turnOverlayPicture();
bool overlayPictureTurned();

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
