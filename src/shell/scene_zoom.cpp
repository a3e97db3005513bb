// Scene 3, the zoom: the rotating texture zoom running backwards, dissolving in
// from the panorama, the caption that types itself, the glowing overlay and,
// for a few rows of the music, a vertical smear shown from the work buffer.

#include <cstring>

#include "embedded_assets.h"
#include "fx/blend.h"
#include "fx/blur.h"
#include "fx/builtin_effects.h"
#include "fx/font.h"
#include "shell/frame_buffers.h"
#include "shell/frame_inputs.h"
#include "shell/platform_seam.h"
#include "shell/scene.h"
#include "shell/timeline_draw.h"
#include "shell/timeline_motion.h"

const uint32_t* drawZoomFrame(TimelineState& state, int d)
{
    if (d <= 255) {
        // Dissolve from the panorama, which keeps running on its own time.
        drawPanorama(FrameBuffer, readTickClock() - state.start[2]);
        blurRows(FrameBuffer, WorkBuffer, 0, 0, 0, 0, FRAME_WIDTH, FRAME_HEIGHT, FRAME_WIDTH, 4);
        drawTextureZoom(FrameBuffer, FRAME_PIXELS - d, 5.0);
        crossfade(WorkBuffer, FrameBuffer, FrameBuffer, FRAME_PIXELS, d);
    } else {
        drawTextureZoom(FrameBuffer, FRAME_PIXELS - d, 5.0);
    }

    if (d >= 490) {
        char typed[16];
        int n = familyCaptionLength(d);
        std::memcpy(typed, FAMILY_CAPTION.text, size_t(n));
        typed[n] = 0;
        drawText(FrameBuffer, FAMILY_CAPTION.x, FAMILY_CAPTION.y, typed);
    }

    addWeighted(FrameBuffer, OverlayPicture, FrameBuffer, FRAME_PIXELS, 255, rise(d));

    if (readMusicPosition() > 800 && readMusicPosition() <= 809) {
        if (state.blurStart == -1)
            state.blurStart = d;
        blurColumns(FrameBuffer, WorkBuffer, 0, 0, 0, 0, FRAME_WIDTH, FRAME_HEIGHT, FRAME_WIDTH,
                    smearSize(state.blurStart, d));
        return WorkBuffer;
    }
    return FrameBuffer;
}
