// Scene 4, the beach: a blue sky, the second 3D scene, the sprite swarm, a fade
// to black at the end and captions by the music's pattern, dissolving in from
// the zoom.

#include "fx/blend.h"
#include "fx/builtin_effects.h"
#include "scene3d/show_scenes.h"
#include "shell/frame_buffers.h"
#include "shell/frame_inputs.h"
#include "shell/platform_seam.h"
#include "shell/scene.h"
#include "shell/timeline_draw.h"
#include "shell/timeline_motion.h"

namespace {
constexpr uint32_t BEACH_SKY = 0x000000B4;  // R 0, G 0, B 180
}

const uint32_t* drawBeachFrame(TimelineState& state, int d)
{
    fillFrame(FrameBuffer, BEACH_SKY);
    drawSecond3DScene(d);

    drawSpriteSwarm(FrameBuffer, d);
    if (readMusicPosition() > 1430)
        crossfade(FrameBuffer, BlackPicture, FrameBuffer, FRAME_PIXELS,
                  beachFadeWeight(readMusicPosition()));
    drawCaptions(beachCaptions(readMusicPosition()));  // after the fade: always at full brightness

    if (d <= 255) {
        // Dissolve from the zoom, which keeps running on its own time.
        drawTextureZoom(WorkBuffer, FRAME_PIXELS - (readTickClock() - state.start[3]), 5.0);
        crossfade(WorkBuffer, FrameBuffer, FrameBuffer, FRAME_PIXELS, d);
    }
    return FrameBuffer;
}
