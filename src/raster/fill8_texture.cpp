// Texture 8-bit fillers: palette-index texels, with a shade added to the
// index in the shaded ones (sums wrap modulo 256).

#include "raster/fill_common.h"
#include "raster/fillers.h"

// Edge words: w0 x, w1 u, w2 v (8.16). Span: 8.8, constant gradients.
void fillTexture8()
{
    const PolygonBounds b = polygonBounds;
    // An empty polygon returns before the polygon-wide gradients are computed; they hold for every
    // row, so they are taken once, outside the row loop.
    if (b.minY >= b.maxY)
        return;
    const int width = rasterState.width;
    uint8_t* const pixels = static_cast<uint8_t*>(rasterState.pixels);
    const uint8_t* const texture = texels8(rasterState.texture1);
    // du and dv: per-pixel steps of words 1 and 2 in 8.8, matching the 8.8 start values below.
    const uint32_t du = gradient88(1);
    const uint32_t dv = gradient88(2);
    for (int r = b.maxY - 1; r >= b.minY; --r) {
        const EdgeRow& L = leftEdges[r];
        const EdgeRow& R = rightEdges[r];
        Span span;
        if (!clipSpan(L.word[0], R.word[0], width, span))
            continue;
        // Shifting right by 8 turns the 8.16 edge value into 8.8, keeping the sign of negative
        // coordinates; the start then skips the span.skip pixels clipped off at the right.
        uint32_t u = uint32_t(R.word[1] >> 8) + uint32_t(span.skip) * du;
        uint32_t v = uint32_t(R.word[2] >> 8) + uint32_t(span.skip) * dv;
        uint8_t* const row = pixels + r * width;
        for (int x = span.x + span.count - 1; x >= span.x; --x) {
            // Each pixel copies a palette index from the texture; u and v wrap as uint32 when
            // stepped.
            row[x] = texture[texel88(u, v)];
            u += du;
            v += dv;
        }
    }
}

// Edge words: w0 x, w1 u, w2 v, w3 shade (8.16). Span: u, v in 8.16 from the
// right boundary, unmoved; shade 8.16, its integer part added to the texel.
void fillTextureShaded8()
{
    const PolygonBounds b = polygonBounds;
    if (b.minY >= b.maxY)
        return;
    const int width = rasterState.width;
    uint8_t* const pixels = static_cast<uint8_t*>(rasterState.pixels);
    const uint8_t* const texture = texels8(rasterState.texture1);
    // Here the gradients are 8.16, to match the unshifted edge words.
    const uint32_t du = gradient816(1);
    const uint32_t dv = gradient816(2);
    for (int r = b.maxY - 1; r >= b.minY; --r) {
        const EdgeRow& L = leftEdges[r];
        const EdgeRow& R = rightEdges[r];
        Span span;
        if (!clipSpan(L.word[0], R.word[0], width, span))
            continue;
        // Shade step per pixel, right to left over span.n, as in the Gouraud fillers.
        const uint32_t ds = uint32_t(int32_t(wideSub(L.word[3], R.word[3]) / span.n));
        uint32_t s = uint32_t(R.word[3]) + uint32_t(span.skip) * ds;
        uint32_t u = uint32_t(R.word[1]) + uint32_t(span.skip) * du;
        uint32_t v = uint32_t(R.word[2]) + uint32_t(span.skip) * dv;
        uint8_t* const row = pixels + r * width;
        for (int x = span.x + span.count - 1; x >= span.x; --x) {
            // The uint8_t cast keeps the sum's low byte, e.g. texel 200 plus shade 70 gives index
            // 14.
            row[x] = uint8_t(texture[texel816(u, v)] + (s >> 16));
            u += du;
            v += dv;
            s += ds;
        }
    }
}

// Edge words: w0 x, w1 u, w2 v (8.16), w3 256/depth. Span: 8.16 from the
// right boundary, unmoved; depth stepped per pixel of the span.
void fillTextureZ8()
{
    const PolygonBounds b = polygonBounds;
    if (b.minY >= b.maxY)
        return;
    const int width = rasterState.width;
    uint8_t* const pixels = static_cast<uint8_t*>(rasterState.pixels);
    float* const depth = rasterState.depthBuffer;
    const uint8_t* const texture = texels8(rasterState.texture1);
    const uint32_t du = gradient816(1);
    const uint32_t dv = gradient816(2);
    for (int r = b.maxY - 1; r >= b.minY; --r) {
        const EdgeRow& L = leftEdges[r];
        const EdgeRow& R = rightEdges[r];
        Span span;
        if (!clipSpan(L.word[0], R.word[0], width, span))
            continue;
        uint32_t u = uint32_t(R.word[1]) + uint32_t(span.skip) * du;
        uint32_t v = uint32_t(R.word[2]) + uint32_t(span.skip) * dv;
        // Depth is stepped from this row's own edge values over span.n, while u and v use the
        // polygon-wide gradients.
        const float dz = depthStepCount(L, R, 3, span.n);
        float z = edgeFloat(R, 3) + span.frac * dz + float(span.skip) * dz;
        uint8_t* const row = pixels + r * width;
        float* const zrow = depth + r * width;
        for (int x = span.x + span.count - 1; x >= span.x; --x) {
            // u, v and z step even for a pixel that fails the depth test, so later pixels stay
            // aligned.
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

// Edge words: w0 x, w1 U, w2 V (times 256/depth), w3 256/depth. Span: 8.8,
// exact every 16 pixels.
void fillTexturePerspZ8()
{
    const PolygonBounds b = polygonBounds;
    const int width = rasterState.width;
    uint8_t* const pixels = static_cast<uint8_t*>(rasterState.pixels);
    float* const depth = rasterState.depthBuffer;
    const uint8_t* const texture = texels8(rasterState.texture1);
    for (int r = b.maxY - 1; r >= b.minY; --r) {
        const EdgeRow& L = leftEdges[r];
        const EdgeRow& R = rightEdges[r];
        Span span;
        if (!clipSpan(L.word[0], R.word[0], width, span))
            continue;
        const float rz = edgeFloat(R, 3);
        // Rows whose 256/depth is not positive at either end are skipped; the negated comparison
        // also skips NaN, which the divisions below would spread.
        if (!(edgeFloat(L, 3) > 0.0f) || !(rz > 0.0f))
            continue;
        // g turns a left-minus-right edge difference into the per-pixel step that the span.frac
        // and span.skip moves below use.
        const float g = 65536.0f / spanWidth(L.word[0], R.word[0]);
        float dU = (edgeFloat(L, 1) - edgeFloat(R, 1)) * g;
        float dV = (edgeFloat(L, 2) - edgeFloat(R, 2)) * g;
        const float dZ = (edgeFloat(L, 3) - rz) * g;
        float nU = edgeFloat(R, 1) + span.frac * dU;
        float nV = edgeFloat(R, 2) + span.frac * dV;
        float z = rz + span.frac * dZ;
        // The first exact coordinates divide by the right boundary's 256/depth or, when pixels
        // were clipped off at the right, by the value at the first drawn pixel.
        float divisor = rz;
        if (span.skip != 0) {
            const float skip = float(span.skip);
            nU += skip * dU;
            nV += skip * dV;
            z += skip * dZ;
            divisor = z;
        }
        // Dividing a coordinate * 256/depth word by 256/depth gives the coordinate itself back.
        int32_t U = truncToInt(nU / divisor);
        int32_t V = truncToInt(nV / divisor);
        // From here dU and dV are steps per 16 pixels, the segment length; dZ stays per pixel.
        dU *= 16.0f;
        dV *= 16.0f;
        uint8_t* const row = pixels + r * width;
        float* const zrow = depth + r * width;
        int x = span.x + span.count - 1;
        // Segments of up to 16 pixels, each with one exact divide: a 37-pixel span draws 16, 16
        // and 5.
        for (int remaining = span.count; remaining > 0; remaining -= 16) {
            const int reach = segmentReach(z, dZ, remaining);
            const float part = float(reach) * (1.0f / 16.0f);
            // q is the reciprocal of 256/depth reach pixels ahead, so nU * q, after nU has moved
            // reach pixels, is the exact coordinate there; one division serves both U and V.
            const float q = 1.0f / (z + float(reach) * dZ);
            nU += dU * part;
            nV += dV * part;
            // u and v start at the previous segment's exact end values, so rounding in the steps
            // does not carry across segments.
            uint32_t u = uint32_t(U);
            uint32_t v = uint32_t(V);
            U = truncToInt(nU * q);
            V = truncToInt(nV * q);
            // Per-pixel steps come from the segment's start value, its new exact end value and
            // reach; inside the segment the coordinates move linearly.
            const uint32_t su = segmentStep(U, int32_t(u), reach);
            const uint32_t sv = segmentStep(V, int32_t(v), reach);
            // The segment draws min(remaining, 16) pixels, x down to end + 1.
            const int end = x - (remaining < 16 ? remaining : 16);
            for (; x > end; --x) {
                // z steps linearly per pixel, as 256/depth is linear in screen space.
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

// Edge words: w0 x, w1 U, w2 V, w3 S (times 256/depth), w4 256/depth. The
// pixel is texel + (S >> 8), S an 8.8 shade.
void fillTextureShadedPerspZ8()
{
    const PolygonBounds b = polygonBounds;
    const int width = rasterState.width;
    uint8_t* const pixels = static_cast<uint8_t*>(rasterState.pixels);
    float* const depth = rasterState.depthBuffer;
    const uint8_t* const texture = texels8(rasterState.texture1);
    for (int r = b.maxY - 1; r >= b.minY; --r) {
        const EdgeRow& L = leftEdges[r];
        const EdgeRow& R = rightEdges[r];
        Span span;
        if (!clipSpan(L.word[0], R.word[0], width, span))
            continue;
        const float rz = edgeFloat(R, 4);
        if (!(edgeFloat(L, 4) > 0.0f) || !(rz > 0.0f))
            continue;
        const float g = 65536.0f / spanWidth(L.word[0], R.word[0]);
        float dU = (edgeFloat(L, 1) - edgeFloat(R, 1)) * g;
        float dV = (edgeFloat(L, 2) - edgeFloat(R, 2)) * g;
        float dS = (edgeFloat(L, 3) - edgeFloat(R, 3)) * g;
        const float dZ = (edgeFloat(L, 4) - rz) * g;
        float nU = edgeFloat(R, 1) + span.frac * dU;
        float nV = edgeFloat(R, 2) + span.frac * dV;
        float nS = edgeFloat(R, 3) + span.frac * dS;
        float z = rz + span.frac * dZ;
        float divisor = rz;
        if (span.skip != 0) {
            const float skip = float(span.skip);
            nU += skip * dU;
            nV += skip * dV;
            nS += skip * dS;
            z += skip * dZ;
            divisor = z;
        }
        int32_t U = truncToInt(nU / divisor);
        int32_t V = truncToInt(nV / divisor);
        // The shade is divided back like U and V and passed through clampShade at each exact
        // point.
        int32_t S = clampShade(truncToInt(nS / divisor));
        dU *= 16.0f;
        dV *= 16.0f;
        dS *= 16.0f;
        uint8_t* const row = pixels + r * width;
        float* const zrow = depth + r * width;
        int x = span.x + span.count - 1;
        for (int remaining = span.count; remaining > 0; remaining -= 16) {
            const int reach = segmentReach(z, dZ, remaining);
            const float part = float(reach) * (1.0f / 16.0f);
            const float q = 1.0f / (z + float(reach) * dZ);
            nU += dU * part;
            nV += dV * part;
            nS += dS * part;
            uint32_t u = uint32_t(U);
            uint32_t v = uint32_t(V);
            uint32_t s = uint32_t(S);
            U = truncToInt(nU * q);
            V = truncToInt(nV * q);
            S = clampShade(truncToInt(nS * q));
            const uint32_t su = segmentStep(U, int32_t(u), reach);
            const uint32_t sv = segmentStep(V, int32_t(v), reach);
            const uint32_t ss = segmentStep(S, int32_t(s), reach);
            const int end = x - (remaining < 16 ? remaining : 16);
            for (; x > end; --x) {
                if (z > zrow[x]) {
                    zrow[x] = z;
                    // s is 8.8 here, so s >> 8 is the shade's integer part; the sum wraps to 8
                    // bits.
                    row[x] = uint8_t(texture[texel88(u, v)] + (s >> 8));
                }
                u += su;
                v += sv;
                s += ss;
                z += dZ;
            }
        }
    }
}
