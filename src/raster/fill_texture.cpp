// Affine texture 32-bit fillers: texture coordinates with constant
// gradients measured once per polygon on the middle scan line.

#include "raster/fill_common.h"
#include "raster/fillers.h"

// Edge words: w0 x (16.16), w1 u, w2 v (8.16). Span: u, v in 8.8 from the
// right boundary, unmoved. Mode 0x008 reads pair 2, which sits in the same
// words.
void fillTexture32()
{
    const PolygonBounds b = polygonBounds;
    if (b.minY >= b.maxY)
        return;
    const int width = rasterState.width;
    uint32_t* const pixels = static_cast<uint32_t*>(rasterState.pixels);
    const uint32_t* const texture = texels32(rasterState.texture1);
    const uint32_t du = gradient88(1);
    const uint32_t dv = gradient88(2);
    for (int r = b.maxY - 1; r >= b.minY; --r) {
        const EdgeRow& L = leftEdges[r];
        const EdgeRow& R = rightEdges[r];
        Span span;
        if (!clipSpan(L.word[0], R.word[0], width, span))
            continue;
        uint32_t u = uint32_t(R.word[1] >> 8) + uint32_t(span.skip) * du;
        uint32_t v = uint32_t(R.word[2] >> 8) + uint32_t(span.skip) * dv;
        uint32_t* const row = pixels + r * width;
        for (int x = span.x + span.count - 1; x >= span.x; --x) {
            row[x] = texture[texel88(u, v)];
            u += du;
            v += dv;
        }
    }
}

// Edge words: w0 x, w1 u, w2 v, w3 shade (8.16). Span: u, v 8.8 constant
// gradients, shade 8.8 per scan line; texel shaded, top byte from the texel.
void fillTextureShaded32()
{
    const PolygonBounds b = polygonBounds;
    if (b.minY >= b.maxY)
        return;
    const int width = rasterState.width;
    uint32_t* const pixels = static_cast<uint32_t*>(rasterState.pixels);
    const uint32_t* const texture = texels32(rasterState.texture1);
    const uint32_t du = gradient88(1);
    const uint32_t dv = gradient88(2);
    for (int r = b.maxY - 1; r >= b.minY; --r) {
        const EdgeRow& L = leftEdges[r];
        const EdgeRow& R = rightEdges[r];
        Span span;
        if (!clipSpan(L.word[0], R.word[0], width, span))
            continue;
        const uint32_t ds = spanShadeStep(L, R, 3, span.n);
        uint32_t s = spanShade(R, 3) + uint32_t(span.skip) * ds;
        uint32_t u = uint32_t(R.word[1] >> 8) + uint32_t(span.skip) * du;
        uint32_t v = uint32_t(R.word[2] >> 8) + uint32_t(span.skip) * dv;
        uint32_t* const row = pixels + r * width;
        for (int x = span.x + span.count - 1; x >= span.x; --x) {
            row[x] = shadeWord(texture[texel88(u, v)], shadeRow(s));
            u += du;
            v += dv;
            s += ds;
        }
    }
}

// Edge words: w0 x, w1 u, w2 v (8.16). Span: u, v 8.8 constant gradients;
// the target times the texel, top byte from the target.
void fillTextureMultiply32()
{
    const PolygonBounds b = polygonBounds;
    if (b.minY >= b.maxY)
        return;
    const int width = rasterState.width;
    uint32_t* const pixels = static_cast<uint32_t*>(rasterState.pixels);
    const uint32_t* const texture = texels32(rasterState.texture1);
    const uint32_t du = gradient88(1);
    const uint32_t dv = gradient88(2);
    for (int r = b.maxY - 1; r >= b.minY; --r) {
        const EdgeRow& L = leftEdges[r];
        const EdgeRow& R = rightEdges[r];
        Span span;
        if (!clipSpan(L.word[0], R.word[0], width, span))
            continue;
        uint32_t u = uint32_t(R.word[1] >> 8) + uint32_t(span.skip) * du;
        uint32_t v = uint32_t(R.word[2] >> 8) + uint32_t(span.skip) * dv;
        uint32_t* const row = pixels + r * width;
        for (int x = span.x + span.count - 1; x >= span.x; --x) {
            const uint32_t target = row[x];
            row[x] = (target & 0xFF000000u) | multiplyRGB(target, texture[texel88(u, v)]);
            u += du;
            v += dv;
        }
    }
}

// Edge words: w0 x, w1 u, w2 v (8.16), w3 256/depth. Span: u, v in 8.16
// with constant gradients per whole pixel, moved to the first pixel's right
// edge; depth stepped per pixel of the span.
void fillTextureZ32()
{
    const PolygonBounds b = polygonBounds;
    if (b.minY >= b.maxY)
        return;
    const int width = rasterState.width;
    uint32_t* const pixels = static_cast<uint32_t*>(rasterState.pixels);
    float* const depth = rasterState.depthBuffer;
    const uint32_t* const texture = texels32(rasterState.texture1);
    const uint32_t du = gradient816(1);
    const uint32_t dv = gradient816(2);
    const float duf = float(int32_t(du));
    const float dvf = float(int32_t(dv));
    for (int r = b.maxY - 1; r >= b.minY; --r) {
        const EdgeRow& L = leftEdges[r];
        const EdgeRow& R = rightEdges[r];
        Span span;
        if (!clipSpan(L.word[0], R.word[0], width, span))
            continue;
        uint32_t u = uint32_t(truncToInt(float(R.word[1]) + span.frac * duf)) + uint32_t(span.skip) * du;
        uint32_t v = uint32_t(truncToInt(float(R.word[2]) + span.frac * dvf)) + uint32_t(span.skip) * dv;
        const float dz = depthStepCount(L, R, 3, span.n);
        float z = edgeFloat(R, 3) + span.frac * dz + float(span.skip) * dz;
        uint32_t* const row = pixels + r * width;
        float* const zrow = depth + r * width;
        for (int x = span.x + span.count - 1; x >= span.x; --x) {
            if (z > zrow[x]) {
                zrow[x] = z;
                row[x] = texture[texel816(u, v)];
            }
            u += du;
            v += dv;
            z += dz;
        }
    }
}
