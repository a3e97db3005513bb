// The eight scene loops in a row, their time bases, the steps between scenes
// and the quit rule.

#include "shell/timeline.h"

#include "embedded_assets.h"
#include "fx/panorama.h"
#include "fx/zoom.h"
#include "shell/frame_inputs.h"
#include "shell/frame_buffers.h"
#include "shell/platform_seam.h"
#include "shell/timeline_motion.h"
#include "shell/timeline_title.h"

namespace {

bool overlayTurned = false;

// One scene: frames while the MusicPosition is at or below the scene's last
// position and no quit has been asked for. The test comes before the first
// frame, so a scene whose end has already passed draws nothing.
template <const uint32_t* (*drawFrame)(TimelineState&, int)>
void runScene(TimelineState& state, int scene)
{
    while (musicPosition() <= SCENE_LAST_POSITION[scene] && state.running) {
        int d = tickClock() - state.start[scene];
        state.scene = scene;
        state.d = d;
        beginFrameInputs(state);
        presentFrame(drawFrame(state, d));
        if (quitRequested() != 0 || (state.framePresented && !state.framePresented()))
            state.running = false;
    }
}

}  // namespace

void prepareForPanorama()
{
    buildPanoramaTables();
    setZoomSize(FRAME_WIDTH, FRAME_HEIGHT);
}

void turnOverlayPicture()
{
    turnPicture(OverlayPicture, FRAME_PIXELS);
    overlayTurned = !overlayTurned;
}

bool overlayPictureTurned()
{
    return overlayTurned;
}

// Each scene's time base starts where the music passed the scene before it
// (tickWhenMusicPassed), so that a scene whose first frame comes late still
// moves with its music.
void runTimeline(TimelineState& state)
{
    // The start-up's tickClock call was the first reading; this is the second.
    state.start[1] = tickClock();
    runScene<drawOpeningFrame>(state, 1);

    prepareForPanorama();
    state.start[2] = tickWhenMusicPassed(SCENE_LAST_POSITION[1]);
    runScene<drawPanoramaFrame>(state, 2);

    state.start[3] = tickWhenMusicPassed(SCENE_LAST_POSITION[2]);
    runScene<drawZoomFrame>(state, 3);

    state.start[4] = tickWhenMusicPassed(SCENE_LAST_POSITION[3]);
    runScene<drawBeachFrame>(state, 4);

    state.start[5] = tickWhenMusicPassed(SCENE_LAST_POSITION[4]);
    runScene<drawCreditsFrame>(state, 5);

    turnOverlayPicture();
    state.start[6] = tickWhenMusicPassed(SCENE_LAST_POSITION[5]);
    runScene<drawFinaleFrame>(state, 6);

    state.start[7] = tickWhenMusicPassed(SCENE_LAST_POSITION[6]);
    runScene<drawShakeFrame>(state, 7);

    state.start[8] = tickWhenMusicPassed(SCENE_LAST_POSITION[7]) - 1;
    runScene<drawDissolveFrame>(state, 8);
}

void runTimeline(char* titleText)
{
    TimelineState state;
    state.title = titleText;
    runTimeline(state);
}
