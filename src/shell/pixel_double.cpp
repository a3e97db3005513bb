#include "shell/pixel_double.h"

#include "shell/frame_buffers.h"

void doublePixels(const uint32_t* frame, uint8_t* surface, int pitch)
{
    for (int y = 0; y < FRAME_HEIGHT; ++y) {
        const uint32_t* in = frame + y * FRAME_WIDTH;
        uint32_t* out = reinterpret_cast<uint32_t*>(surface + 2 * y * pitch);
        for (int x = 0; x < FRAME_WIDTH; ++x) {
            uint32_t p = in[x];
            out[2 * x] = p;
            out[2 * x + 1] = p;
        }
    }
}
