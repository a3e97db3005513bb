/*
 * Drawing steps the scenes share: caption lines written into FrameBuffer with drawText, whole
 * frames filled with one value, and a sideways shift set up for blurRows.
 */
#include "shell/timeline_draw.h"

#include <algorithm>
#include <cstdlib>

#include "fx/blur.h"
#include "fx/font.h"
#include "shell/frame_buffers.h"

void drawCaption(const Caption& caption)
{
    drawText(FrameBuffer, caption.x, caption.y, caption.text);
}

void drawCaptions(const Captions& captions)
{
    for (int i = 0; i < captions.count; ++i)
        drawCaption(captions.line[i]);
}

void fillFrame(uint32_t* buffer, uint32_t value)
{
    std::fill(buffer, buffer + FRAME_PIXELS, value);
}

void blurShifted(const uint32_t* source, uint32_t* target, int shift, int size)
{
    // For shift 5 the source starts at column 0 and the target at column 5, 315 columns wide; for
    // -5 the two offsets swap.
    blurRows(source, target, std::max(-shift, 0), 0, std::max(shift, 0), 0,
             FRAME_WIDTH - std::abs(shift), FRAME_HEIGHT, FRAME_WIDTH, size);
}
