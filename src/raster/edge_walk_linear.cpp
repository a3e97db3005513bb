// Linear edge walk: x and the active attributes as 16.16 / 8.16 integers
// stepped once per scan line, 256/depth as a float beside them.

#include "raster/edge_walkers.h"
#include "raster/render_mode.h"

void walkEdgeLinear(const PolygonVertex& a, const PolygonVertex& b)
{
    EdgeRows e = orientEdge(a, b);
    if (e.first == e.end)
        return;
    const PolygonVertex* const top = e.top;
    const PolygonVertex* const bottom = e.bottom;

    // Rows take the value at their lower boundary: pre is minus the distance,
    // in 1/256 row, from the top corner down to the next row boundary.
    // Every edge steps there, the short ones included: an edge left at its
    // top corner would put its row's boundary where neighbouring polygons,
    // whose edges are taken at the row boundary, do not expect it, and the
    // two would overlap or leave a gap.
    const float dy = bottom->y - top->y;
    const int32_t pre = (e.topY & 255) - 256;
    const bool shortEdge = dy <= 255.0f;

    // Values and per-row steps: x in 16.16, the others attribute * 256 (8.16).
    // An edge under one row high covers a single row and is never stepped;
    // its value at the boundary is taken in float, as its per-row step can
    // exceed 32 bits.
    const int words = renderSelection.integerWords;
    int32_t value[8];
    int32_t step[8];
    for (int j = 0; j < words; ++j) {
        const int k = activeAttributes.list[j];
        const float t = vertexAttribute(*top, k);
        const float d = vertexAttribute(*bottom, k) - t;
        step[j] = truncToInt(d * 65536.0f / dy);
        if (shortEdge)
            value[j] = truncToInt(t * 256.0f + d * 256.0f * (float(-pre) / dy));
        else
            value[j] = truncToInt(t * 256.0f - float((int64_t(pre) * step[j]) >> 8));
    }

    // 256/depth per row, a float (larger is nearer).
    const bool depth = renderSelection.depth;
    float z = 0.0f;
    float zstep = 0.0f;
    if (depth) {
        if (!(top->depth > 0.0f) || !(bottom->depth > 0.0f))
            return;
        z = 256.0f / top->depth;
        zstep = (65536.0f / bottom->depth - z * 256.0f) / dy;
        z -= float(pre) * zstep / 256.0f;
    }

    int cut = 0;
    if (!clipEdgeRows(e, cut))
        return;
    if (cut > 0) {
        for (int j = 0; j < words; ++j)
            value[j] = wrapAdd(value[j], wrapMul(cut, step[j]));
        z += float(cut) * zstep;
    }

    for (int r = e.first; r < e.end; ++r) {
        EdgeRow& row = e.table[r];
        for (int j = 0; j < words; ++j) {
            row.word[j] = value[j];
            value[j] = wrapAdd(value[j], step[j]);
        }
        if (depth) {
            setEdgeFloat(row, words, z);
            z += zstep;
        }
    }
}
