#pragma once
// What the timeline hands to each frame: the scenes' time bases, the latches
// a scene keeps between frames, and the scene and scene time being drawn.
// Below the scenes (scene.h) and the record of a frame (frame_inputs.h),
// which both take it from here.

constexpr int SCENE_COUNT = 8;  // scenes are numbered 1 to 8; index 0 is unused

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
