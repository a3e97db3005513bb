// Gouraud 32-bit fillers: the polygon colour times a shade stepped linearly
// along each span (8.8, from the 8.16 edge words).

#include "raster/fill_common.h"
#include "raster/fillers.h"

// Edge words: w0 x (16.16), w1 shade (8.16).
void fillGouraud32()
{
    // Depth is not used here: each pixel is written and only the shade varies along the span.
    const PolygonBounds b = polygonBounds;
    const int width = rasterState.width;
    uint32_t* const pixels = static_cast<uint32_t*>(rasterState.pixels);
    const uint32_t top = polygonColour & 0xFF000000u;
    // One ShadeTable row for each channel of the polygon colour, picked by that channel's byte;
    // the shade's integer byte then indexes all three rows, so a pixel costs three table lookups.
    const uint8_t* const red = ShadeTable + ((polygonColour >> 16) & 255u) * 256u;
    const uint8_t* const green = ShadeTable + ((polygonColour >> 8) & 255u) * 256u;
    const uint8_t* const blue = ShadeTable + (polygonColour & 255u) * 256u;
    for (int r = b.maxY - 1; r >= b.minY; --r) {
        const EdgeRow& L = leftEdges[r];
        const EdgeRow& R = rightEdges[r];
        Span span;
        if (!clipSpan(L.word[0], R.word[0], width, span))
            continue;
        // The step divides the 8.16 difference by span.n, the unclipped column count, so clipping
        // never changes it; e.g. left 0x200000, right 0x100000, n 16 gives 0x10000 >> 8 = 0x100,
        // one whole shade per pixel.
        const uint32_t ds = spanShadeStep(L, R, 1, span.n);
        // The walk runs leftward from the right boundary; skip * ds jumps past the columns the
        // right clip cut off, wrapping like every unsigned step.
        uint32_t s = spanShade(R, 1) + uint32_t(span.skip) * ds;
        uint32_t* const row = pixels + r * width;
        for (int x = span.x + span.count - 1; x >= span.x; --x) {
            const uint32_t k = (s >> 8) & 255u;
            row[x] = top | (uint32_t(red[k]) << 16) | (uint32_t(green[k]) << 8) | blue[k];
            s += ds;
        }
    }
}

// Edge words: w0 x (16.16), w1 shade (8.16), w2 256/depth.
void fillGouraudZ32()
{
    const PolygonBounds b = polygonBounds;
    const int width = rasterState.width;
    uint32_t* const pixels = static_cast<uint32_t*>(rasterState.pixels);
    float* const depth = rasterState.depthBuffer;
    const uint32_t top = polygonColour & 0xFF000000u;
    const uint8_t* const red = ShadeTable + ((polygonColour >> 16) & 255u) * 256u;
    const uint8_t* const green = ShadeTable + ((polygonColour >> 8) & 255u) * 256u;
    const uint8_t* const blue = ShadeTable + (polygonColour & 255u) * 256u;
    for (int r = b.maxY - 1; r >= b.minY; --r) {
        const EdgeRow& L = leftEdges[r];
        const EdgeRow& R = rightEdges[r];
        Span span;
        if (!clipSpan(L.word[0], R.word[0], width, span))
            continue;
        const uint32_t ds = spanShadeStep(L, R, 1, span.n);
        uint32_t s = spanShade(R, 1) + uint32_t(span.skip) * ds;
        // Depth uses the count kind, stepped by span.n, and unlike the shade it is moved by
        // span.frac to the first pixel's right edge.
        const float dz = depthStepCount(L, R, 2, span.n);
        float z = edgeFloat(R, 2) + span.frac * dz + float(span.skip) * dz;
        uint32_t* const row = pixels + r * width;
        float* const zrow = depth + r * width;
        for (int x = span.x + span.count - 1; x >= span.x; --x) {
            if (z > zrow[x]) {
                zrow[x] = z;
                const uint32_t k = (s >> 8) & 255u;
                row[x] = top | (uint32_t(red[k]) << 16) | (uint32_t(green[k]) << 8) | blue[k];
            }
            // Shade and depth advance for hidden pixels too, so every later pixel keeps the value
            // of its own column.
            s += ds;
            z += dz;
        }
    }
}
