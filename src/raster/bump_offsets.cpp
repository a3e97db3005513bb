#include "raster/bump_offsets.h"

#include "raster/span_values.h"
#include "raster/sqrt_table.h"

#include <algorithm>

BumpOffsets bumpOffsets(int32_t du, int32_t dv)
{
    // Steeper than 16 texels per pixel the squares below, or the shifted
    // steps, would leave 32 bits: scale both steps down alike, which keeps
    // the direction the offsets follow.
    constexpr int64_t LIMIT = 4095;
    const int64_t largest = std::max(du < 0 ? -int64_t(du) : int64_t(du), dv < 0 ? -int64_t(dv) : int64_t(dv));
    if (largest > LIMIT) {
        du = int32_t(du * LIMIT / largest);
        dv = int32_t(dv * LIMIT / largest);
    }
    const int32_t g = (du * du + dv * dv) >> 8;
    const SqrtResult root = sqrtLookup(g);
    if (root.root == 0)
        return {0, 0};
    return {uint32_t((du * (1 << (root.shift + 13))) / root.root),
            uint32_t((dv * (1 << (root.shift + 13))) / root.root)};
}

BumpOffsets linearBumpOffsets(int uWord, int vWord)
{
    return bumpOffsets(int32_t(gradient88(uWord)), int32_t(gradient88(vWord)));
}

BumpOffsets perspectiveBumpOffsets(int uWord, int vWord, int zWord)
{
    const int midY = polygonBounds.midY;
    const EdgeRow& L = leftEdges[midY];
    const EdgeRow& R = rightEdges[midY];
    const float lz = edgeFloat(L, zWord);
    const float rz = edgeFloat(R, zWord);
    const float pixels = spanWidth(L.word[0], R.word[0]) / 65536.0f;
    if (!(lz > 0.0f) || !(rz > 0.0f) || pixels == 0.0f)
        return {0, 0};
    // Pair 1's coordinates at both boundaries, 1/256 texel, and their step
    // per pixel walking leftward.
    const int32_t du = truncToInt((edgeFloat(L, uWord) / lz - edgeFloat(R, uWord) / rz) / pixels);
    const int32_t dv = truncToInt((edgeFloat(L, vWord) / lz - edgeFloat(R, vWord) / rz) / pixels);
    return bumpOffsets(du, dv);
}
