// Bump-mapped 32-bit fillers: the base texel (texture 1 at pair 1) times an
// environment texel (texture 2 at pair 2) whose coordinates the slopes of a
// height map (texture 3 at pair 1) displace; top byte from the environment.

#include "raster/fill_common.h"
#include "raster/fillers.h"

// Edge words: w0 x, w1 u, w2 v, w3 eu, w4 ev (8.16). Span: packed pairs
// (8.8 each), constant gradients from the middle scan line.
void fillBump32()
{
    const PolygonBounds b = polygonBounds;
    // An empty polygon returns before the polygon-wide gradients and bump offsets are worked out.
    if (b.minY >= b.maxY)
        return;
    const int width = rasterState.width;
    uint32_t* const pixels = static_cast<uint32_t*>(rasterState.pixels);
    const uint32_t* const texture = texels32(rasterState.texture1);
    const uint32_t* const environment = texels32(rasterState.texture2);
    const uint8_t* const heights = texels8(rasterState.texture3);
    // The texture pair's 8.8 per-pixel steps, which bumpOffsets is also given.
    const uint32_t du1 = gradient88(1);
    const uint32_t dv1 = gradient88(2);
    const BumpOffsets offsets = bumpOffsets(int32_t(du1), int32_t(dv1));
    // Each packed word holds a texture coordinate low and an environment coordinate high (u >> 16
    // is passed as the environment's), so one add steps both.
    const uint32_t du = packPairs(int32_t(du1), int32_t(gradient88(3)));
    const uint32_t dv = packPairs(int32_t(dv1), int32_t(gradient88(4)));
    for (int r = b.maxY - 1; r >= b.minY; --r) {
        const EdgeRow& L = leftEdges[r];
        const EdgeRow& R = rightEdges[r];
        Span span;
        if (!clipSpan(L.word[0], R.word[0], width, span))
            continue;
        // Start values: each 8.16 word shifted to 8.8, packed as the gradients are, then moved
        // past the span.skip clipped pixels.
        uint32_t u = packPairs(R.word[1] >> 8, R.word[3] >> 8) + uint32_t(span.skip) * du;
        uint32_t v = packPairs(R.word[2] >> 8, R.word[4] >> 8) + uint32_t(span.skip) * dv;
        uint32_t* const row = pixels + r * width;
        for (int x = span.x + span.count - 1; x >= span.x; --x) {
            // bumpedTexel gets the packed words for the height-map position and their high halves
            // for the environment position.
            const uint32_t env = environment[bumpedTexel(heights, u, v, u >> 16, v >> 16, offsets)];
            // The base texel is read at the low halves through texel88 and multiplied channel by
            // channel with the environment texel.
            row[x] = (env & 0xFF000000u) | multiplyRGB(texture[texel88(u, v)], env);
            u += du;
            v += dv;
        }
    }
}

// Edge words: w0 x, w1 u, w2 v, w3 eu, w4 ev (8.16), w5 256/depth.
void fillBumpZ32()
{
    const PolygonBounds b = polygonBounds;
    if (b.minY >= b.maxY)
        return;
    const int width = rasterState.width;
    uint32_t* const pixels = static_cast<uint32_t*>(rasterState.pixels);
    float* const depth = rasterState.depthBuffer;
    const uint32_t* const texture = texels32(rasterState.texture1);
    const uint32_t* const environment = texels32(rasterState.texture2);
    const uint8_t* const heights = texels8(rasterState.texture3);
    const uint32_t du1 = gradient88(1);
    const uint32_t dv1 = gradient88(2);
    const BumpOffsets offsets = bumpOffsets(int32_t(du1), int32_t(dv1));
    const uint32_t du = packPairs(int32_t(du1), int32_t(gradient88(3)));
    const uint32_t dv = packPairs(int32_t(dv1), int32_t(gradient88(4)));
    for (int r = b.maxY - 1; r >= b.minY; --r) {
        const EdgeRow& L = leftEdges[r];
        const EdgeRow& R = rightEdges[r];
        Span span;
        if (!clipSpan(L.word[0], R.word[0], width, span))
            continue;
        uint32_t u = packPairs(R.word[1] >> 8, R.word[3] >> 8) + uint32_t(span.skip) * du;
        uint32_t v = packPairs(R.word[2] >> 8, R.word[4] >> 8) + uint32_t(span.skip) * dv;
        // Depth comes from word 5 of this row's edges over span.n; the coordinates use the
        // polygon-wide packed gradients.
        const float dz = depthStepCount(L, R, 5, span.n);
        float z = edgeFloat(R, 5) + span.frac * dz + float(span.skip) * dz;
        uint32_t* const row = pixels + r * width;
        float* const zrow = depth + r * width;
        for (int x = span.x + span.count - 1; x >= span.x; --x) {
            // All three texture reads happen only for pixels that pass the depth test; coordinates
            // and z still step for every pixel.
            if (z > zrow[x]) {
                zrow[x] = z;
                const uint32_t env = environment[bumpedTexel(heights, u, v, u >> 16, v >> 16, offsets)];
                row[x] = (env & 0xFF000000u) | multiplyRGB(texture[texel88(u, v)], env);
            }
            u += du;
            v += dv;
            z += dz;
        }
    }
}

// Edge words: w0 x, w1 U, w2 V, w3 EU, w4 EV (times 256/depth), w5
// 256/depth. Span: four separate 8.8 coordinates, exact every 16 pixels.
void fillBumpPerspZ32()
{
    const PolygonBounds b = polygonBounds;
    if (b.minY >= b.maxY)
        return;
    const int width = rasterState.width;
    uint32_t* const pixels = static_cast<uint32_t*>(rasterState.pixels);
    float* const depth = rasterState.depthBuffer;
    const uint32_t* const texture = texels32(rasterState.texture1);
    const uint32_t* const environment = texels32(rasterState.texture2);
    const uint8_t* const heights = texels8(rasterState.texture3);
    // The offsets here come from edge words 1 and 2 and the depth word 5, not from screen-space
    // gradients.
    const BumpOffsets offsets = perspectiveBumpOffsets(1, 2, 5);
    for (int r = b.maxY - 1; r >= b.minY; --r) {
        const EdgeRow& L = leftEdges[r];
        const EdgeRow& R = rightEdges[r];
        Span span;
        if (!clipSpan(L.word[0], R.word[0], width, span))
            continue;
        const float rz = edgeFloat(R, 5);
        // Rows with non-positive or NaN 256/depth at either end are skipped before any division.
        if (!(edgeFloat(L, 5) > 0.0f) || !(rz > 0.0f))
            continue;
        // Each of the four coordinates, held as attribute * 256/depth, gets its own per-pixel
        // step; none are packed, since each is divided back separately.
        const float g = 65536.0f / spanWidth(L.word[0], R.word[0]);
        float dU = (edgeFloat(L, 1) - edgeFloat(R, 1)) * g;
        float dV = (edgeFloat(L, 2) - edgeFloat(R, 2)) * g;
        float dEU = (edgeFloat(L, 3) - edgeFloat(R, 3)) * g;
        float dEV = (edgeFloat(L, 4) - edgeFloat(R, 4)) * g;
        const float dZ = (edgeFloat(L, 5) - rz) * g;
        float nU = edgeFloat(R, 1) + span.frac * dU;
        float nV = edgeFloat(R, 2) + span.frac * dV;
        float nEU = edgeFloat(R, 3) + span.frac * dEU;
        float nEV = edgeFloat(R, 4) + span.frac * dEV;
        float z = rz + span.frac * dZ;
        float divisor = rz;
        if (span.skip != 0) {
            const float skip = float(span.skip);
            nU += skip * dU;
            nV += skip * dV;
            nEU += skip * dEU;
            nEV += skip * dEV;
            z += skip * dZ;
            // With pixels clipped off at the right, the first divide uses 256/depth at the first
            // drawn pixel instead of at the boundary.
            divisor = z;
        }
        int32_t U = truncToInt(nU / divisor);
        int32_t V = truncToInt(nV / divisor);
        int32_t EU = truncToInt(nEU / divisor);
        int32_t EV = truncToInt(nEV / divisor);
        // The steps now cover a full 16-pixel segment; part = reach / 16 below scales them to
        // reach pixels.
        dU *= 16.0f;
        dV *= 16.0f;
        dEU *= 16.0f;
        dEV *= 16.0f;
        uint32_t* const row = pixels + r * width;
        float* const zrow = depth + r * width;
        int x = span.x + span.count - 1;
        for (int remaining = span.count; remaining > 0; remaining -= 16) {
            const int reach = segmentReach(z, dZ, remaining);
            const float part = float(reach) * (1.0f / 16.0f);
            // One reciprocal per segment yields exact U, V, EU and EV reach pixels ahead.
            const float q = 1.0f / (z + float(reach) * dZ);
            nU += dU * part;
            nV += dV * part;
            nEU += dEU * part;
            nEV += dEV * part;
            // Each segment starts from the previous one's exact end values, so rounding in the
            // steps does not carry across segments.
            uint32_t u = uint32_t(U);
            uint32_t v = uint32_t(V);
            uint32_t eu = uint32_t(EU);
            uint32_t ev = uint32_t(EV);
            U = truncToInt(nU * q);
            V = truncToInt(nV * q);
            EU = truncToInt(nEU * q);
            EV = truncToInt(nEV * q);
            const uint32_t su = segmentStep(U, int32_t(u), reach);
            const uint32_t sv = segmentStep(V, int32_t(v), reach);
            const uint32_t seu = segmentStep(EU, int32_t(eu), reach);
            const uint32_t sev = segmentStep(EV, int32_t(ev), reach);
            // A segment draws at most 16 pixels: with 20 left it draws 16, then the last 4.
            const int end = x - (remaining < 16 ? remaining : 16);
            for (; x > end; --x) {
                if (z > zrow[x]) {
                    zrow[x] = z;
                    // The environment position here comes from its own interpolated pair eu, ev,
                    // not from the high halves of packed words.
                    const uint32_t env = environment[bumpedTexel(heights, u, v, eu, ev, offsets)];
                    row[x] = (env & 0xFF000000u) | multiplyRGB(texture[texel88(u, v)], env);
                }
                u += su;
                v += sv;
                eu += seu;
                ev += sev;
                z += dZ;
            }
        }
    }
}
