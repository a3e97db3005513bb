#include "shell/pixel_double.h"

#include <cstring>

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

void doublePixelsRgba(const uint32_t* frame, uint8_t* surface, int pitch)
{
    for (int y = 0; y < FRAME_HEIGHT; ++y) {
        const uint32_t* in = frame + y * FRAME_WIDTH;
        uint8_t* out = surface + 2 * y * pitch;
        for (int x = 0; x < FRAME_WIDTH; ++x) {
            const uint32_t p = in[x];
            const uint8_t rgba[4] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255};
            std::memcpy(out + 8 * x, rgba, 4);
            std::memcpy(out + 8 * x + 4, rgba, 4);
        }
    }
}
