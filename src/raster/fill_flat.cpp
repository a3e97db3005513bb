// Flat 32-bit fillers: one colour (or the target times one colour, or a
// screen-sized picture) per polygon; the depth-tested ones carry 256/depth
// (float) along the span.

#include "raster/fill_common.h"
#include "raster/fillers.h"

void fillFlat32()
{
    const PolygonBounds b = polygonBounds;
    const int width = rasterState.width;
    uint32_t* const pixels = static_cast<uint32_t*>(rasterState.pixels);
    const uint32_t colour = polygonColour;
    for (int r = b.maxY - 1; r >= b.minY; --r) {
        Span span;
        if (!clipSpan(leftEdges[r].word[0], rightEdges[r].word[0], width, span))
            continue;
        uint32_t* const row = pixels + r * width;
        for (int x = span.x + span.count - 1; x >= span.x; --x)
            row[x] = colour;
    }
}

// Edge words: w0 x (16.16), w1 256/depth.
void fillFlatZ32()
{
    const PolygonBounds b = polygonBounds;
    const int width = rasterState.width;
    uint32_t* const pixels = static_cast<uint32_t*>(rasterState.pixels);
    float* const depth = rasterState.depthBuffer;
    const uint32_t colour = polygonColour;
    for (int r = b.maxY - 1; r >= b.minY; --r) {
        const EdgeRow& L = leftEdges[r];
        const EdgeRow& R = rightEdges[r];
        Span span;
        if (!clipSpan(L.word[0], R.word[0], width, span))
            continue;
        const float dz = depthStepExact(L, R, 1);
        float z = edgeFloat(R, 1) + span.frac * dz + float(span.skip) * dz;
        uint32_t* const row = pixels + r * width;
        float* const zrow = depth + r * width;
        for (int x = span.x + span.count - 1; x >= span.x; --x) {
            if (z > zrow[x]) {
                zrow[x] = z;
                row[x] = colour;
            }
            z += dz;
        }
    }
}

// Edge words: w0 x (16.16), w1 256/depth. The target times the unshaded
// polygon colour, top byte from the target.
void fillFlatMultiplyZ32()
{
    const PolygonBounds b = polygonBounds;
    const int width = rasterState.width;
    uint32_t* const pixels = static_cast<uint32_t*>(rasterState.pixels);
    float* const depth = rasterState.depthBuffer;
    const uint32_t colour = polygonColour;
    for (int r = b.maxY - 1; r >= b.minY; --r) {
        const EdgeRow& L = leftEdges[r];
        const EdgeRow& R = rightEdges[r];
        Span span;
        if (!clipSpan(L.word[0], R.word[0], width, span))
            continue;
        const float dz = depthStepExact(L, R, 1);
        float z = edgeFloat(R, 1) + span.frac * dz + float(span.skip) * dz;
        uint32_t* const row = pixels + r * width;
        float* const zrow = depth + r * width;
        for (int x = span.x + span.count - 1; x >= span.x; --x) {
            if (z > zrow[x]) {
                zrow[x] = z;
                const uint32_t target = row[x];
                row[x] = (target & 0xFF000000u) | multiplyRGB(target, colour);
            }
            z += dz;
        }
    }
}

// Edge words: w0 x (16.16), w1 256/depth. texture1 is a picture of the
// target's size and layout; each pixel copies the picture's pixel at the same
// place.
void fillScreenMapZ32()
{
    const PolygonBounds b = polygonBounds;
    const int width = rasterState.width;
    uint32_t* const pixels = static_cast<uint32_t*>(rasterState.pixels);
    float* const depth = rasterState.depthBuffer;
    const uint32_t* const picture = texels32(rasterState.texture1);
    for (int r = b.maxY - 1; r >= b.minY; --r) {
        const EdgeRow& L = leftEdges[r];
        const EdgeRow& R = rightEdges[r];
        Span span;
        if (!clipSpan(L.word[0], R.word[0], width, span))
            continue;
        const float dz = depthStepExact(L, R, 1);
        float z = edgeFloat(R, 1) + span.frac * dz + float(span.skip) * dz;
        uint32_t* const row = pixels + r * width;
        const uint32_t* const source = picture + r * width;
        float* const zrow = depth + r * width;
        for (int x = span.x + span.count - 1; x >= span.x; --x) {
            if (z > zrow[x]) {
                zrow[x] = z;
                row[x] = source[x];
            }
            z += dz;
        }
    }
}
