// Scene 2, the panorama: the two parallax layers, softened, with the first 3D
// scene over them and captions by the music's pattern.

#include "fx/blur.h"
#include "fx/builtin_effects.h"
#include "scene3d/show_scenes.h"
#include "shell/frame_buffers.h"
#include "shell/frame_inputs.h"
#include "shell/platform_seam.h"
#include "shell/scene.h"
#include "shell/timeline_draw.h"

const uint32_t* drawPanoramaFrame(TimelineState&, int d)
{
    drawPanorama(WorkBuffer, d);
    blurRows(WorkBuffer, FrameBuffer, 0, 0, 0, 0, FRAME_WIDTH, FRAME_HEIGHT, FRAME_WIDTH, 4);
    drawFirst3DScene(8 * d);  // eight times faster than the scene clock

    drawCaptions(panoramaCaptions(readMusicPosition()));
    return FrameBuffer;
}
