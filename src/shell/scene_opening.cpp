// Scene 1, the opening: the intro pictures blurred, crossfaded and inverted
// under their captions, faded in from black and out to black, with the beat
// caption on every strike of the big drum.

#include <algorithm>

#include "embedded_assets.h"
#include "fx/blend.h"
#include "fx/blur.h"
#include "shell/beat_sync.h"
#include "shell/frame_buffers.h"
#include "shell/frame_inputs.h"
#include "shell/platform_seam.h"
#include "shell/scene.h"
#include "shell/timeline_draw.h"
#include "shell/timeline_motion.h"

const uint32_t* drawOpeningFrame(TimelineState& state, int d)
{
    const int size = int(openingBlurAmount(d));  // 1..81

    if (d <= 629)
        blurRows(IntroPictureA, FrameBuffer, 0, 0, 0, 0, FRAME_WIDTH, FRAME_HEIGHT, FRAME_WIDTH, size);
    if (d >= 630 && d <= 1330) {
        crossfade(IntroPictureA, IntroPictureB, WorkBuffer, FRAME_PIXELS, rise(d - 630));
        blurColumns(WorkBuffer, FrameBuffer, 0, 0, 0, 0, FRAME_WIDTH, FRAME_HEIGHT, FRAME_WIDTH,
                    size / 2);
    }
    if (d > 1330) {
        crossfade(InvertedIntroPicture, IntroPictureA, WorkBuffer, FRAME_PIXELS, fall(d - 1330));
        crossfade(WorkBuffer, IntroPictureB, WorkBuffer, FRAME_PIXELS, rise(d - 630));
        blurRows(WorkBuffer, FrameBuffer, 0, 0, 0, 0, FRAME_WIDTH, FRAME_HEIGHT, FRAME_WIDTH, size);
    }
    drawCaptions(openingCaptions(d));

    // Fade in from black, then out to black once the music passes 120.
    if (d <= 209)
        crossfade(BlackPicture, FrameBuffer, FrameBuffer, FRAME_PIXELS, d);
    if (readMusicPosition() > 120) {
        if (state.fadeStart == -1)
            state.fadeStart = d;
        crossfade(FrameBuffer, BlackPicture, FrameBuffer, FRAME_PIXELS,
                  std::min(d - state.fadeStart, 255));
    }

    if (showsBeatCaption(syncReading()))
        drawCaption(BEAT_CAPTION);
    return FrameBuffer;
}
