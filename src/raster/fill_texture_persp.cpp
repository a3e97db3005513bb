// Perspective texture 32-bit fillers. The edge words hold attribute *
// 256/depth and 256/depth as floats, linear in screen space. Along a span the
// numerators and 256/depth step per pixel; one reciprocal every 16 pixels
// gives exact 8.8 coordinates (and shade) there, and integer steps of 1/16
// of the difference lead linearly to them. A span's last, shorter segment
// still steps toward the value 16 pixels on.

#include "raster/fill_common.h"
#include "raster/fillers.h"

// Edge words: w0 x (16.16), w1 U, w2 V, w3 S (times 256/depth), w4 256/depth.
// Texel shaded by S (8.8), top byte from the texel.
void fillTextureShadedPerspZ32()
{
    const PolygonBounds b = polygonBounds;
    const int width = rasterState.width;
    uint32_t* const pixels = static_cast<uint32_t*>(rasterState.pixels);
    float* const depth = rasterState.depthBuffer;
    const uint32_t* const texture = texels32(rasterState.texture1);
    for (int r = b.maxY - 1; r >= b.minY; --r) {
        const EdgeRow& L = leftEdges[r];
        const EdgeRow& R = rightEdges[r];
        Span span;
        if (!clipSpan(L.word[0], R.word[0], width, span))
            continue;
        const float rz = edgeFloat(R, 4);
        // Scan lines whose boundary 256/depth is not positive, or is NaN (which fails the > test),
        // are dropped before any division by it.
        if (!(edgeFloat(L, 4) > 0.0f) || !(rz > 0.0f))
            continue;
        // spanWidth is in 1/65536 pixel, so g is one over the width in pixels and the d values
        // become per-pixel leftward steps; e.g. xl 0x10000 and xr 0x58000 give 294912, so g =
        // 65536 / 294912, which is 1/4.5.
        const float g = 65536.0f / spanWidth(L.word[0], R.word[0]);
        float dU = (edgeFloat(L, 1) - edgeFloat(R, 1)) * g;
        float dV = (edgeFloat(L, 2) - edgeFloat(R, 2)) * g;
        float dS = (edgeFloat(L, 3) - edgeFloat(R, 3)) * g;
        const float dZ = (edgeFloat(L, 4) - rz) * g;
        // span.frac of a step moves each value from xr left to floor(xr), the right edge of the
        // rightmost column drawn.
        float nU = edgeFloat(R, 1) + span.frac * dU;
        float nV = edgeFloat(R, 2) + span.frac * dV;
        float nS = edgeFloat(R, 3) + span.frac * dS;
        float z = rz + span.frac * dZ;
        int32_t U, V, S;
        // Without a right clip the start values divide by rz, the boundary's 256/depth, which is
        // not moved by span.frac; with a clip, numerators and z first skip the cut columns and
        // divide by the moved z.
        if (span.skip == 0) {
            U = truncToInt(nU / rz);
            V = truncToInt(nV / rz);
            S = clampShade(truncToInt(nS / rz));
        } else {
            const float skip = float(span.skip);
            nU += skip * dU;
            nV += skip * dV;
            nS += skip * dS;
            z += skip * dZ;
            U = truncToInt(nU / z);
            V = truncToInt(nV / z);
            S = clampShade(truncToInt(nS / z));
        }
        // The steps become per-16-pixel; each segment scales them back by reach / 16. dZ stays per
        // pixel because z also advances in the inner loop.
        dU *= 16.0f;
        dV *= 16.0f;
        dS *= 16.0f;
        uint32_t* const row = pixels + r * width;
        float* const zrow = depth + r * width;
        int x = span.x + span.count - 1;
        // remaining falls by 16 per segment while x moves on without reset, so z at each segment's
        // start is the value left after the previous segment's pixels.
        for (int remaining = span.count; remaining > 0; remaining -= 16) {
            // E.g. with remaining 5: if z + 16 * dZ is positive, reach is 16 and the five pixels
            // take steps of a sixteenth; otherwise reach is 4, so four steps of a quarter land
            // exactly on the fifth pixel.
            const int reach = segmentReach(z, dZ, remaining);
            const float part = float(reach) * (1.0f / 16.0f);
            // q is the exact reciprocal at reach pixels on, the segment's only division.
            const float q = 1.0f / (z + float(reach) * dZ);
            nU += dU * part;
            nV += dV * part;
            nS += dS * part;
            // The previous segment's end values become this one's start; U, V and S are then
            // replaced by the new end.
            uint32_t u = uint32_t(U);
            uint32_t v = uint32_t(V);
            uint32_t s = uint32_t(S);
            U = truncToInt(nU * q);
            V = truncToInt(nV * q);
            // Only the shade is clamped; U and V may wrap, and texel88's masks keep them inside
            // the texture.
            S = clampShade(truncToInt(nS * q));
            // E.g. U from 0x1000 to 0x1800 with reach 16: 0x800 >> 4 = 0x80 per pixel, half a
            // texel in 8.8.
            const uint32_t su = segmentStep(U, int32_t(u), reach);
            const uint32_t sv = segmentStep(V, int32_t(v), reach);
            const uint32_t ss = segmentStep(S, int32_t(s), reach);
            // The inner loop draws at most 16 columns, fewer only in the span's last segment.
            const int end = x - (remaining < 16 ? remaining : 16);
            for (; x > end; --x) {
                if (z > zrow[x]) {
                    zrow[x] = z;
                    // The shade's high byte picks the ShadeTable row; the texel's top byte is
                    // kept.
                    row[x] = shadeWord(texture[texel88(u, v)], shadeRow(s));
                }
                u += su;
                v += sv;
                s += ss;
                // All values step for hidden pixels too, keeping later pixels and the next
                // segment's z aligned.
                z += dZ;
            }
        }
    }
}

// Edge words: w0 x, w1 U, w2 V, w3 256/depth. The first segment starts from
// values divided by the moved 256/depth.
void fillTexturePerspZ32()
{
    const PolygonBounds b = polygonBounds;
    const int width = rasterState.width;
    uint32_t* const pixels = static_cast<uint32_t*>(rasterState.pixels);
    float* const depth = rasterState.depthBuffer;
    const uint32_t* const texture = texels32(rasterState.texture1);
    for (int r = b.maxY - 1; r >= b.minY; --r) {
        const EdgeRow& L = leftEdges[r];
        const EdgeRow& R = rightEdges[r];
        Span span;
        if (!clipSpan(L.word[0], R.word[0], width, span))
            continue;
        const float rz = edgeFloat(R, 3);
        if (!(edgeFloat(L, 3) > 0.0f) || !(rz > 0.0f))
            continue;
        const float g = 65536.0f / spanWidth(L.word[0], R.word[0]);
        float dU = (edgeFloat(L, 1) - edgeFloat(R, 1)) * g;
        float dV = (edgeFloat(L, 2) - edgeFloat(R, 2)) * g;
        const float dZ = (edgeFloat(L, 3) - rz) * g;
        const float skip = float(span.skip);
        // The skip term is added even when it is 0, so the start always divides by the moved z,
        // unlike the two other fillers in this file.
        float nU = edgeFloat(R, 1) + span.frac * dU + skip * dU;
        float nV = edgeFloat(R, 2) + span.frac * dV + skip * dV;
        float z = rz + span.frac * dZ + skip * dZ;
        int32_t U = truncToInt(nU / z);
        int32_t V = truncToInt(nV / z);
        dU *= 16.0f;
        dV *= 16.0f;
        uint32_t* const row = pixels + r * width;
        float* const zrow = depth + r * width;
        int x = span.x + span.count - 1;
        for (int remaining = span.count; remaining > 0; remaining -= 16) {
            const int reach = segmentReach(z, dZ, remaining);
            const float part = float(reach) * (1.0f / 16.0f);
            const float q = 1.0f / (z + float(reach) * dZ);
            nU += dU * part;
            nV += dV * part;
            uint32_t u = uint32_t(U);
            uint32_t v = uint32_t(V);
            U = truncToInt(nU * q);
            V = truncToInt(nV * q);
            const uint32_t su = segmentStep(U, int32_t(u), reach);
            const uint32_t sv = segmentStep(V, int32_t(v), reach);
            const int end = x - (remaining < 16 ? remaining : 16);
            for (; x > end; --x) {
                if (z > zrow[x]) {
                    zrow[x] = z;
                    row[x] = texture[texel88(u, v)];
                }
                u += su;
                v += sv;
                z += dZ;
            }
        }
    }
}

// Edge words: w0 x, w1 U, w2 V, w3 256/depth. The target times the texel,
// top byte from the target.
void fillTextureMultiplyPerspZ32()
{
    const PolygonBounds b = polygonBounds;
    const int width = rasterState.width;
    uint32_t* const pixels = static_cast<uint32_t*>(rasterState.pixels);
    float* const depth = rasterState.depthBuffer;
    const uint32_t* const texture = texels32(rasterState.texture1);
    for (int r = b.maxY - 1; r >= b.minY; --r) {
        const EdgeRow& L = leftEdges[r];
        const EdgeRow& R = rightEdges[r];
        Span span;
        if (!clipSpan(L.word[0], R.word[0], width, span))
            continue;
        const float rz = edgeFloat(R, 3);
        if (!(edgeFloat(L, 3) > 0.0f) || !(rz > 0.0f))
            continue;
        const float g = 65536.0f / spanWidth(L.word[0], R.word[0]);
        float dU = (edgeFloat(L, 1) - edgeFloat(R, 1)) * g;
        float dV = (edgeFloat(L, 2) - edgeFloat(R, 2)) * g;
        const float dZ = (edgeFloat(L, 3) - rz) * g;
        float nU = edgeFloat(R, 1) + span.frac * dU;
        float nV = edgeFloat(R, 2) + span.frac * dV;
        float z = rz + span.frac * dZ;
        int32_t U, V;
        // Same start rule as the shaded filler: rz without a clip, the moved and skipped z with
        // one.
        if (span.skip == 0) {
            U = truncToInt(nU / rz);
            V = truncToInt(nV / rz);
        } else {
            const float skip = float(span.skip);
            nU += skip * dU;
            nV += skip * dV;
            z += skip * dZ;
            U = truncToInt(nU / z);
            V = truncToInt(nV / z);
        }
        dU *= 16.0f;
        dV *= 16.0f;
        uint32_t* const row = pixels + r * width;
        float* const zrow = depth + r * width;
        int x = span.x + span.count - 1;
        for (int remaining = span.count; remaining > 0; remaining -= 16) {
            // Segments work as in the shaded filler, with no shade to carry.
            const int reach = segmentReach(z, dZ, remaining);
            const float part = float(reach) * (1.0f / 16.0f);
            const float q = 1.0f / (z + float(reach) * dZ);
            nU += dU * part;
            nV += dV * part;
            uint32_t u = uint32_t(U);
            uint32_t v = uint32_t(V);
            U = truncToInt(nU * q);
            V = truncToInt(nV * q);
            const uint32_t su = segmentStep(U, int32_t(u), reach);
            const uint32_t sv = segmentStep(V, int32_t(v), reach);
            const int end = x - (remaining < 16 ? remaining : 16);
            for (; x > end; --x) {
                if (z > zrow[x]) {
                    zrow[x] = z;
                    // The target's top byte survives; multiplyRGB supplies only R, G and B.
                    const uint32_t target = row[x];
                    row[x] = (target & 0xFF000000u) | multiplyRGB(target, texture[texel88(u, v)]);
                }
                u += su;
                v += sv;
                z += dZ;
            }
        }
    }
}
