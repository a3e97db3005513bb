// Perspective edge walk: x as 16.16 integer, every other active attribute
// as attribute * 256/depth and 256/depth itself as floats, all linear in
// screen space, so the fillers can divide back per pixel or per segment.

#include "raster/edge_tables.h"
#include "raster/edge_walkers.h"
#include "raster/fixed_point.h"
#include "raster/raster_state.h"

void walkEdgePerspective(const PolygonVertex& a, const PolygonVertex& b)
{
    const PolygonVertex* top = &a;
    const PolygonVertex* bottom = &b;
    EdgeRow* table = rightEdges;
    if (!(a.y <= b.y)) {
        top = &b;
        bottom = &a;
        table = leftEdges;
    }
    if (!(top->depth > 0.0f) || !(bottom->depth > 0.0f))
        return;

    const int32_t yt = truncToInt(top->y);
    const int32_t yb = truncToInt(bottom->y);
    int first = yt >> 8;
    int end = yb >> 8;
    if (first == end)
        return;

    // f: minus the distance, in rows, from the top corner to the next row
    // boundary, taken from the float y (always applied).
    const float dy = bottom->y - top->y;
    const float k = 256.0f / dy;
    const float f = (top->y - float(yt & ~255)) / 256.0f - 1.0f;

    // x in 16.16 per row.
    const int32_t xstep = truncToInt((bottom->x - top->x) * k * 256.0f);
    int32_t xvalue = truncToInt(top->x * 256.0f - f * float(xstep));

    // Slot m holds 256/depth; slots 1 .. m-1 attribute * 256/depth.
    const int m = activeAttributes.count - 1;
    float value[8];
    float step[8];
    const float zt = 256.0f / top->depth;
    const float zb = 256.0f / bottom->depth;
    value[m] = zt;
    step[m] = (zb - zt) * k;
    value[m] -= f * step[m];
    for (int j = 1; j < m; ++j) {
        const int attribute = activeAttributes.list[j];
        value[j] = vertexAttribute(*top, attribute) * zt;
        step[j] = (vertexAttribute(*bottom, attribute) * zb - value[j]) * k;
        value[j] -= f * step[j];
    }

    const int height = rasterState.height;
    if (end > height) {
        if (first > height - 1)
            return;
        end = height;
    }
    if (first < 0) {
        if (end <= 0)
            return;
        xvalue = wrapSub(xvalue, wrapMul(first, xstep));
        for (int j = 1; j <= m; ++j)
            value[j] -= float(first) * step[j];
        first = 0;
    }

    for (int r = first; r < end; ++r) {
        EdgeRow& row = table[r];
        row.word[0] = xvalue;
        xvalue = wrapAdd(xvalue, xstep);
        for (int j = 1; j <= m; ++j) {
            setEdgeFloat(row, j, value[j]);
            value[j] += step[j];
        }
    }
}
