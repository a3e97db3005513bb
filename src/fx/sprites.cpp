#include "fx/sprites.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "fx/frame_size.h"

namespace {

// a + b per byte, held at 255, four bytes at once: the low seven bits of each
// byte add without crossing into the next byte, the top bits are put back by
// exclusive or, and a byte whose sum carried out of bit 7 is filled with ones.
inline uint32_t addSaturated(uint32_t a, uint32_t b)
{
    const uint32_t low = (a & 0x7F7F7F7Fu) + (b & 0x7F7F7F7Fu);
    const uint32_t sum = low ^ ((a ^ b) & 0x80808080u);
    const uint32_t carry = ((a & b) | ((a | b) & ~sum)) & 0x80808080u;
    return sum | ((carry >> 7) * 0xFFu);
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
