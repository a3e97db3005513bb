#pragma once
// Building blocks of the span loops: span clipping, the per-polygon
// gradients, the per-scan-line steps, texel addressing and the channel
// multiplies through ShadeTable.
//
// Fixed-point formats:
//   x in the edge tables       16.16 (pixel column in the high 16 bits)
//   coordinates, 8.8 kind      1/256 texel; texel ((v >> 8) & 255, (u >> 8) & 255)
//   coordinates, 8.16 kind     1/65536 texel; texel ((v >> 16) & 255, (u >> 16) & 255)
//   shade                      8.8 along a span (high byte selects a ShadeTable row),
//                              8.16 in the linear edge words
//   depth                      256/depth as a float, larger is nearer
// All coordinate arithmetic is unsigned: it wraps, and the masks keep every
// texel inside the 256 x 256 texture.

#include <cstdint>

#include "raster/edge_tables.h"
#include "raster/fixed_point.h"
#include "raster/raster_state.h"
#include "raster/shade_table.h"
#include "raster/texture.h"

// One scan line's span after clipping to the target.
struct Span {
    int x;       // leftmost column drawn
    int count;   // columns drawn: x + count - 1 down to x
    int skip;    // columns the right clip cut off; start values advance by as many steps
    int n;       // columns of the whole span (xb - xa)
    float frac;  // the right boundary's fraction of a pixel
};

// The span of columns floor(xl) .. floor(xr) - 1 clipped to 0 .. width - 1;
// false when no column remains (this also drops every scan line of a
// counter-clockwise polygon).
inline bool clipSpan(int32_t xl, int32_t xr, int width, Span& span)
{
    int xa = xl >> 16;
    int xb = xr >> 16;
    const int n = xb - xa;
    if (n <= 0)
        return false;
    if (xa < 0) {
        if (xb <= 0)
            return false;
        xa = 0;
    }
    span.skip = 0;
    if (xb > width) {
        if (xa > width - 1)
            return false;
        span.skip = xb - width;
        xb = width;
    }
    span.x = xa;
    span.count = xb - xa;
    span.n = n;
    span.frac = float(xr & 0xFFFF) * (1.0f / 65536.0f);
    return true;
}

// xr - xl in 1/65536 pixel, exactly, as a float.
inline float spanWidth(int32_t xl, int32_t xr)
{
    return float(int64_t(xr) - int64_t(xl));
}

// Per-polygon gradients, measured on scan line midY. A zero-width middle
// line gives gradients of 0.
struct Gradients {
    uint32_t du;   // per-pixel step of u, leftward
    uint32_t dv;
    uint32_t deu;  // pair 2 (packed fillers only)
    uint32_t dev;
};

// 8.8 kind: words (uWord, vWord) are 8.16 attributes; dx in 1/256 pixel,
// so (L - R) / dx is a per-pixel step in 1/256 texel.
inline uint32_t gradient88(int word)
{
    const EdgeRow& L = leftEdges[polygonBounds.midY];
    const EdgeRow& R = rightEdges[polygonBounds.midY];
    const int64_t dx = wideSub(R.word[0], L.word[0]) >> 8;
    if (dx == 0)
        return 0;
    return uint32_t(wideSub(L.word[word], R.word[word]) / dx);
}

// 8.16 kind: dx in whole pixels, the step stays in 1/65536 texel.
inline uint32_t gradient816(int word)
{
    const EdgeRow& L = leftEdges[polygonBounds.midY];
    const EdgeRow& R = rightEdges[polygonBounds.midY];
    const int64_t dx = wideSub(R.word[0], L.word[0]) >> 16;
    if (dx == 0)
        return 0;
    return uint32_t(wideSub(L.word[word], R.word[word]) / dx);
}

// Two coordinate pairs in one word per axis: pair 1 in the low 16 bits,
// pair 2 in the high 16 bits, both 8.8 (a carry out of the low half nudges
// the high half by 1/256 texel).
inline uint32_t packPairs(int32_t pair1, int32_t pair2)
{
    return uint32_t(pair1) + (uint32_t(pair2) << 16);
}

// Texel indexes.
inline uint32_t texel88(uint32_t u, uint32_t v)
{
    return (v & 0xFF00u) | ((u >> 8) & 255u);
}
inline uint32_t texel816(uint32_t u, uint32_t v)
{
    return ((v >> 8) & 0xFF00u) | ((u >> 16) & 255u);
}
inline uint32_t texelHigh(uint32_t u, uint32_t v)  // pair 2 of packed words
{
    return ((v >> 16) & 0xFF00u) | (u >> 24);
}

inline const uint32_t* texels32(const Texture* texture)
{
    return textureTexels32(texture);
}
inline const uint8_t* texels8(const Texture* texture)
{
    return textureTexels8(texture);
}

// The ShadeTable row of an 8.8 shade.
inline const uint8_t* shadeRow(uint32_t shade)
{
    return ShadeTable + ((shade >> 8) & 255u) * 256u;
}

// The word's R, G and B each multiplied by the row's factor; top byte kept.
inline uint32_t shadeWord(uint32_t word, const uint8_t* row)
{
    return (word & 0xFF000000u) | (uint32_t(row[(word >> 16) & 255u]) << 16) |
           (uint32_t(row[(word >> 8) & 255u]) << 8) | row[word & 255u];
}

// R, G and B of a times those of b (a byte of b selects the row); top byte 0.
inline uint32_t multiplyRGB(uint32_t a, uint32_t b)
{
    return (uint32_t(ShadeTable[(b >> 8 & 0xFF00u) | ((a >> 16) & 255u)]) << 16) |
           (uint32_t(ShadeTable[(b & 0xFF00u) | ((a >> 8) & 255u)]) << 8) |
           ShadeTable[((b & 255u) << 8) | (a & 255u)];
}

// Per-scan-line shade, 32-bit family: 8.8 at the right boundary, per-pixel
// step from the 8.16 edge words.
inline uint32_t spanShade(const EdgeRow& R, int word)
{
    return uint32_t(R.word[word] >> 8);
}
inline uint32_t spanShadeStep(const EdgeRow& L, const EdgeRow& R, int word, int n)
{
    return uint32_t(int32_t(wideSub(L.word[word], R.word[word]) / n) >> 8);
}

// Depth along a span, exact kind: stepped by the exact span width and moved
// to the first pixel's right edge.
inline float depthStepExact(const EdgeRow& L, const EdgeRow& R, int word)
{
    return (edgeFloat(L, word) - edgeFloat(R, word)) * 65536.0f / spanWidth(L.word[0], R.word[0]);
}
// Count kind: stepped by the number of pixels.
inline float depthStepCount(const EdgeRow& L, const EdgeRow& R, int word, int n)
{
    return (edgeFloat(L, word) - edgeFloat(R, word)) / float(n);
}

// Perspective segments: the pixels from a segment's start to where its end
// values are taken. That is 16 pixels on, also for a span's last, shorter
// segment, unless that point lies behind the eye (256/depth <= 0, possible
// only past the span's end), where the values mean nothing: such a segment
// ends at its own last pixel instead.
inline int segmentReach(float z, float dZ, int remaining)
{
    if (remaining >= 16 || z + 16.0f * dZ > 0.0f)
        return 16;
    return remaining > 1 ? remaining - 1 : 1;
}

// Integer per-pixel step toward a segment's end value.
inline uint32_t segmentStep(int32_t end, int32_t start, int reach)
{
    const int32_t difference = wrapSub(end, start);
    return uint32_t(reach == 16 ? difference >> 4 : difference / reach);
}

// Perspective-divided shades outside 0..65535 (values a segment reaches past
// the span's end) are held at the ends instead of wrapping.
inline int32_t clampShade(int32_t shade)
{
    return shade < 0 ? 0 : (shade > 65535 ? 65535 : shade);
}

// Bump offsets, measured once per polygon from pair 1's per-pixel steps
// (1/256 texel): a vector of about two texels along the span's direction in
// texture space (longer for steep gradients, 4x per 3-bit shift).
struct BumpOffsets {
    uint32_t u;
    uint32_t v;
};
BumpOffsets bumpOffsets(int32_t du, int32_t dv);
// The same from a perspective polygon's middle scan line (coordinates =
// word / 256-over-depth word at each boundary); 0 for a zero-width line.
BumpOffsets perspectiveBumpOffsets(int uWord, int vWord, int zWord);

// Height map sample at an 8.8 pair.
inline int32_t heightAt(const uint8_t* heights, uint32_t u, uint32_t v)
{
    return heights[texel88(u, v)];
}

// The environment texel index: pair 2 displaced by the height differences
// across (hB - hA, in rows) and along (hC - hD, in columns) the span.
inline uint32_t bumpedTexel(const uint8_t* heights, uint32_t u, uint32_t v, uint32_t eu, uint32_t ev,
                            BumpOffsets o)
{
    const int32_t hA = heightAt(heights, u + o.v, v - o.u);
    const int32_t hB = heightAt(heights, u - o.v, v + o.u);
    const int32_t hC = heightAt(heights, u - o.u, v - o.v);
    const int32_t hD = heightAt(heights, u + o.u, v + o.v);
    return ((ev + (uint32_t(hB - hA) << 8)) & 0xFF00u) + (((eu >> 8) + uint32_t(hC - hD)) & 255u);
}
