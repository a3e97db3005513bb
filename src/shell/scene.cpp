/*
 * Chooses a scene's frame function by its number. A number outside 1 to 8 draws nothing and
 * returns FrameBuffer as it stands.
 */
#include "shell/scene.h"

#include "shell/frame_buffers.h"

const uint32_t* drawSceneFrame(int scene, TimelineState& state, int d)
{
    switch (scene) {
    case 1: return drawOpeningFrame(state, d);
    case 2: return drawPanoramaFrame(state, d);
    case 3: return drawZoomFrame(state, d);
    case 4: return drawBeachFrame(state, d);
    case 5: return drawCreditsFrame(state, d);
    case 6: return drawFinaleFrame(state, d);
    case 7: return drawShakeFrame(state, d);
    case 8: return drawDissolveFrame(state, d);
    default: return FrameBuffer;
    }
}
