// Flat and Gouraud 8-bit fillers: palette indexes. The Gouraud ones carry
// colour + shade in one 16.16 word whose integer part is the index.

#include <cstring>

#include "raster/fill_common.h"
#include "raster/fillers.h"

// Edge words: w0 x (16.16) only; every pixel of each clipped span gets the colour's low byte.
void fillFlat8()
{
    const PolygonBounds b = polygonBounds;
    const int width = rasterState.width;
    uint8_t* const pixels = static_cast<uint8_t*>(rasterState.pixels);
    const int colour = int(polygonColour & 255u);
    // Rows run bottom up from maxY - 1, so maxY is exclusive; a row whose clipped span is empty is
    // skipped.
    for (int r = b.maxY - 1; r >= b.minY; --r) {
        Span span;
        if (!clipSpan(leftEdges[r].word[0], rightEdges[r].word[0], width, span))
            continue;
        // The row offset is r * width, so each row of the target is taken as exactly width pixels.
        std::memset(pixels + r * width + span.x, colour, size_t(span.count));
    }
}

// Edge words: w0 x (16.16), w1 shade (8.16). Span: colour << 16 plus the
// shade, stepped per pixel; the index is its integer part.
void fillGouraud8()
{
    const PolygonBounds b = polygonBounds;
    const int width = rasterState.width;
    uint8_t* const pixels = static_cast<uint8_t*>(rasterState.pixels);
    // With the colour in the integer part, one add gives colour + shade; the byte store keeps it
    // modulo 256, e.g. colour 250 and shade 10 give index 4.
    const uint32_t colour = polygonColour << 16;
    for (int r = b.maxY - 1; r >= b.minY; --r) {
        const EdgeRow& L = leftEdges[r];
        const EdgeRow& R = rightEdges[r];
        Span span;
        if (!clipSpan(L.word[0], R.word[0], width, span))
            continue;
        // Per-pixel step from the right boundary to the left over span.n; a negative step wraps in
        // uint32 yet adds like a signed one.
        const uint32_t ds = uint32_t(int32_t(wideSub(L.word[1], R.word[1]) / span.n));
        // Start at the right boundary and skip the span.skip pixels clipped off there; the shade
        // gets no span.frac move.
        uint32_t s = uint32_t(R.word[1]) + colour + uint32_t(span.skip) * ds;
        uint8_t* const row = pixels + r * width;
        // Pixels go from the right end leftwards, matching the right-boundary start values.
        for (int x = span.x + span.count - 1; x >= span.x; --x) {
            row[x] = uint8_t(s >> 16);
            s += ds;
        }
    }
}

// Edge words: w0 x (16.16), w1 256/depth.
void fillFlatZ8()
{
    const PolygonBounds b = polygonBounds;
    const int width = rasterState.width;
    uint8_t* const pixels = static_cast<uint8_t*>(rasterState.pixels);
    float* const depth = rasterState.depthBuffer;
    const uint8_t colour = uint8_t(polygonColour);
    for (int r = b.maxY - 1; r >= b.minY; --r) {
        const EdgeRow& L = leftEdges[r];
        const EdgeRow& R = rightEdges[r];
        Span span;
        if (!clipSpan(L.word[0], R.word[0], width, span))
            continue;
        const float dz = depthStepExact(L, R, 1);
        // Start depth: the right boundary's 256/depth, moved by span.frac of a step and span.skip
        // whole steps.
        float z = edgeFloat(R, 1) + span.frac * dz + float(span.skip) * dz;
        uint8_t* const row = pixels + r * width;
        float* const zrow = depth + r * width;
        for (int x = span.x + span.count - 1; x >= span.x; --x) {
            // Larger 256/depth is nearer; the strict test keeps the earlier pixel on ties.
            if (z > zrow[x]) {
                zrow[x] = z;
                row[x] = colour;
            }
            z += dz;
        }
    }
}

// Edge words: w0 x (16.16), w1 shade (8.16), w2 256/depth.
void fillGouraudZ8()
{
    const PolygonBounds b = polygonBounds;
    const int width = rasterState.width;
    uint8_t* const pixels = static_cast<uint8_t*>(rasterState.pixels);
    float* const depth = rasterState.depthBuffer;
    const uint32_t colour = polygonColour << 16;
    for (int r = b.maxY - 1; r >= b.minY; --r) {
        const EdgeRow& L = leftEdges[r];
        const EdgeRow& R = rightEdges[r];
        Span span;
        if (!clipSpan(L.word[0], R.word[0], width, span))
            continue;
        const uint32_t ds = uint32_t(int32_t(wideSub(L.word[1], R.word[1]) / span.n));
        uint32_t s = uint32_t(R.word[1]) + colour + uint32_t(span.skip) * ds;
        const float dz = depthStepCount(L, R, 2, span.n);
        float z = edgeFloat(R, 2) + span.frac * dz + float(span.skip) * dz;
        uint8_t* const row = pixels + r * width;
        float* const zrow = depth + r * width;
        for (int x = span.x + span.count - 1; x >= span.x; --x) {
            if (z > zrow[x]) {
                zrow[x] = z;
                row[x] = uint8_t(s >> 16);
            }
            // Shade and depth step for every pixel, hidden ones included, so later pixels stay
            // aligned.
            s += ds;
            z += dz;
        }
    }
}
