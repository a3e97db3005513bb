#pragma once
// From the edge tables to spans: every filler walks the polygon's rows from
// the bottom up and, on each, the span between the left and the right edge
// entry, clipped to the target, from right to left.

#include <cstdint>

#include "raster/edge_tables.h"
#include "raster/raster_state.h"

// The span loops are written as small templates and lambdas that must all
// melt into each filler's own loop; this keeps the compiler's size limits
// from leaving a call (and values in memory) in between.
#define SPAN_INLINE __attribute__((always_inline))

// One scan line's span after clipping to the target.
struct Span {
    int x;       // leftmost column drawn
    int count;   // columns drawn: x + count - 1 down to x
    int skip;    // columns the right clip cut off; start values advance by as many steps
    int n;       // columns of the whole span (xb - xa)
    float frac;  // the right boundary's fraction of a pixel
};

// The span of columns floor(xl) .. floor(xr) - 1 clipped to 0 .. width - 1;
// false when no column remains (this also drops every scan line of a
// counter-clockwise polygon).
inline bool clipSpan(int32_t xl, int32_t xr, int width, Span& span)
{
    int xa = xl >> 16;
    int xb = xr >> 16;
    const int n = xb - xa;
    if (n <= 0)
        return false;
    if (xa < 0) {
        if (xb <= 0)
            return false;
        xa = 0;
    }
    span.skip = 0;
    if (xb > width) {
        if (xa > width - 1)
            return false;
        span.skip = xb - width;
        xb = width;
    }
    span.x = xa;
    span.count = xb - xa;
    span.n = n;
    span.frac = float(xr & 0xFFFF) * (1.0f / 65536.0f);
    return true;
}

// xr - xl in 1/65536 pixel, exactly, as a float.
inline float spanWidth(int32_t xl, int32_t xr)
{
    return float(int64_t(xr) - int64_t(xl));
}

// Calls drawRow(r, L, R, span) for every row of the current polygon that
// has a span on the target, from the bottom row up.
template <class DrawRow>
SPAN_INLINE inline void forEachSpan(const DrawRow& drawRow)
{
    const PolygonBounds b = polygonBounds;
    const int width = rasterState.width;
    for (int r = b.maxY - 1; r >= b.minY; --r) {
        const EdgeRow& L = leftEdges[r];
        const EdgeRow& R = rightEdges[r];
        Span span;
        if (clipSpan(L.word[0], R.word[0], width, span))
            drawRow(r, L, R, span);
    }
}
