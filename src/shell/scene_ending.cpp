// Scenes 7 and 8: the final picture shaken on every strike of the big drum,
// then melting into a growing horizontal smear until the music freezes.

#include "embedded_assets.h"
#include "shell/beat_sync.h"
#include "shell/frame_buffers.h"
#include "shell/frame_inputs.h"
#include "shell/platform_seam.h"
#include "shell/scene.h"
#include "shell/timeline_draw.h"
#include "shell/timeline_motion.h"

const uint32_t* drawShakeFrame(TimelineState&, int d)
{
    const int shift = shakeShift(d, syncReading());
    fillFrame(FrameBuffer, 0);
    blurShifted(FinalPicture, FrameBuffer, shift, shakeBlurSize(d));
    return FrameBuffer;
}

const uint32_t* drawDissolveFrame(TimelineState& state, int)
{
    // The frame's own reading is dropped; the smear follows a fresh one.
    const int n = readTickClock() - state.start[8];
    blurShifted(FinalPicture, FrameBuffer, 0, dissolveSize(n));
    return FrameBuffer;
}
