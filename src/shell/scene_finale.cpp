// Scene 6, the finale: panorama, bands and zoom mixed with the turned overlay,
// dissolving in from the credits, the animated title, and at the end a shaken,
// beat-synchronised dissolve to the final picture.

#include <algorithm>
#include <cmath>

#include "embedded_assets.h"
#include "fx/blend.h"
#include "fx/builtin_effects.h"
#include "fx/font.h"
#include "shell/beat_sync.h"
#include "shell/frame_buffers.h"
#include "shell/frame_inputs.h"
#include "shell/platform_seam.h"
#include "shell/scene.h"
#include "shell/timeline_draw.h"
#include "shell/timeline_motion.h"
#include "shell/timeline_title.h"

const uint32_t* drawFinaleFrame(TimelineState& state, int d)
{
    drawPanorama(WorkBuffer, d);
    drawBands(SpareBuffer, d, BandBackgroundA);
    drawTextureZoom(FrameBuffer, d, 5.0);

    const double s = std::sin(0.05 * d);
    addWeighted(WorkBuffer, SpareBuffer, SpareBuffer, FRAME_PIXELS, int(80 + 80 * s),
                int(80 - 80 * s));
    addWeighted(SpareBuffer, FrameBuffer, FrameBuffer, FRAME_PIXELS, 256, 200);
    addWeighted(FrameBuffer, OverlayPicture, FrameBuffer, FRAME_PIXELS, 255, rise(d));

    if (d <= 209) {
        // Dissolve from the credits, whose bands keep running on their own time.
        drawBands(WorkBuffer, readTickClock() - state.start[5], BandBackgroundA);
        addWeighted(WorkBuffer, FrameBuffer, FrameBuffer, FRAME_PIXELS, 250, d);
    }

    if (d <= 1680) {
        animateTitle(state.title, d);
        drawText(FrameBuffer, 100, 220, state.title);
    } else {
        crossfade(FrameBuffer, FinalPicture, WorkBuffer, FRAME_PIXELS, std::min(d - 1680, 255));
        const int shift = finaleShift(d, syncReading());
        fillFrame(FrameBuffer, 0);
        blurShifted(WorkBuffer, FrameBuffer, shift, finaleBlurSize(syncReading()));
    }
    return FrameBuffer;
}
