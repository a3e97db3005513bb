#include "fx/sprites.h"

#include <algorithm>
#include <cmath>

#include "shell/frame_buffers.h"

namespace {

// a + b per byte, held at 255.
inline uint32_t addSaturated(uint32_t a, uint32_t b)
{
    uint32_t sum = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t s = ((a >> shift) & 255) + ((b >> shift) & 255);
        sum |= std::min(s, 255u) << shift;
    }
    return sum;
}

}  // namespace

void drawSpriteSwarm(uint32_t* target, int t, const uint32_t* sprite)
{
    for (int i = 0; i < SPRITE_COUNT; ++i) {
        const double z = 300 + 150 * std::sin(i * 0.3846153846153846 + t * 0.025);
        const int x0 = int(18000 * std::sin(0.5 * i + t * 0.023809523809523808) / z + 144);
        const int y0 = int(18000 * std::cos(i * 0.45454545454545453 + t * 0.023255813953488372) / z + 104);
        // x0 stays within 24..264, so only rows need clipping; columns are
        // clipped all the same so that no pixel outside the frame is touched.
        const int firstRow = std::max(0, -y0), lastRow = std::min(SPRITE_SIZE, FRAME_HEIGHT - y0);
        const int firstColumn = std::max(0, -x0), lastColumn = std::min(SPRITE_SIZE, FRAME_WIDTH - x0);
        for (int j = firstRow; j < lastRow; ++j) {
            uint32_t* out = target + (y0 + j) * FRAME_WIDTH + x0;
            const uint32_t* in = sprite + j * SPRITE_SIZE;
            for (int k = firstColumn; k < lastColumn; ++k)
                out[k] = addSaturated(out[k], in[k]);
        }
    }
}
