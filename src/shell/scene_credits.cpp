// Scene 5, the credits: the textured bands over one background, later over a
// slow mix of two, faded in from black, one credit every 350 ticks.

#include "embedded_assets.h"
#include "fx/blend.h"
#include "fx/builtin_effects.h"
#include "shell/frame_buffers.h"
#include "shell/scene.h"
#include "shell/timeline_draw.h"
#include "shell/timeline_motion.h"

const uint32_t* drawCreditsFrame(TimelineState&, int d)
{
    if (d > 700) {
        crossfade(BandBackgroundA, BandBackgroundB, WorkBuffer, FRAME_PIXELS,
                  creditsBackgroundWeight(d));
        drawBands(FrameBuffer, d, WorkBuffer);
    } else {
        drawBands(FrameBuffer, d, BandBackgroundA);
    }
    if (d <= 127)
        crossfade(BlackPicture, FrameBuffer, FrameBuffer, FRAME_PIXELS, 2 * d);
    drawCaptions(credits(d));
    return FrameBuffer;
}
