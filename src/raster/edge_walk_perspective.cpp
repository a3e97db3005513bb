// Perspective edge walk: x as 16.16 integer, every other active attribute
// as attribute * 256/depth and 256/depth itself as floats, all linear in
// screen space, so the fillers can divide back per pixel or per segment.

#include "raster/edge_walkers.h"

void walkEdgePerspective(const PolygonVertex& a, const PolygonVertex& b)
{
    EdgeRows e = orientEdge(a, b);
    const PolygonVertex* const top = e.top;
    const PolygonVertex* const bottom = e.bottom;
    if (!(top->depth > 0.0f) || !(bottom->depth > 0.0f) || e.first == e.end)
        return;

    // f: minus the distance, in rows, from the top corner to the next row
    // boundary, taken from the float y (always applied).
    const float dy = bottom->y - top->y;
    const float k = 256.0f / dy;
    const float f = (top->y - float(e.topY & ~255)) / 256.0f - 1.0f;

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

    int cut = 0;
    if (!clipEdgeRows(e, cut))
        return;
    if (cut > 0) {
        xvalue = wrapAdd(xvalue, wrapMul(cut, xstep));
        for (int j = 1; j <= m; ++j)
            value[j] += float(cut) * step[j];
    }

    for (int r = e.first; r < e.end; ++r) {
        EdgeRow& row = e.table[r];
        row.word[0] = xvalue;
        xvalue = wrapAdd(xvalue, xstep);
        for (int j = 1; j <= m; ++j) {
            setEdgeFloat(row, j, value[j]);
            value[j] += step[j];
        }
    }
}
