#pragma once
// Edge walkers: write one polygon edge into an edge table (edge_tables.h).
// An edge running down the screen goes to rightEdges, one running up to
// leftEdges; with clockwise corners that puts each scan line's left and
// right boundary where the fillers expect them.

#include "raster/edge_tables.h"
#include "raster/fixed_point.h"
#include "raster/raster_state.h"

// Attributes interpolated linearly in screen space, integers in 8.16.
void walkEdgeLinear(const PolygonVertex& a, const PolygonVertex& b);

// Attributes divided by depth, interpolated with 256/depth as floats.
void walkEdgePerspective(const PolygonVertex& a, const PolygonVertex& b);

// An edge from its upper corner down, the table it goes to, and the rows
// first .. end - 1 it covers, unclipped: y in 1/256 row truncated as the
// polygon's bounds are, so that the edges meeting at a corner, and the
// bounds, agree on its row.
struct EdgeRows {
    const PolygonVertex* top;
    const PolygonVertex* bottom;
    EdgeRow* table;
    int32_t topY;  // the upper corner's y in 1/256 row
    int first;
    int end;
};

inline EdgeRows orientEdge(const PolygonVertex& a, const PolygonVertex& b)
{
    const bool down = a.y <= b.y;
    EdgeRows e{down ? &a : &b, down ? &b : &a, down ? rightEdges : leftEdges, 0, 0, 0};
    e.topY = truncToInt(e.top->y);
    e.first = e.topY >> 8;
    e.end = truncToInt(e.bottom->y) >> 8;
    return e;
}

// Cuts the edge's rows to the target's; false when none is left. cut: the
// rows cut off above the target, which the start values step over.
inline bool clipEdgeRows(EdgeRows& e, int& cut)
{
    const int first = e.first;
    if (!clipToTarget(e.first, e.end, rasterState.height))
        return false;
    cut = e.first - first;
    return true;
}

// Attribute k of a corner (0 x, 1 y, 2 texU ... 7 depth).
inline float vertexAttribute(const PolygonVertex& v, int k)
{
    switch (k) {
    case 0: return v.x;
    case 1: return v.y;
    case 2: return v.texU;
    case 3: return v.texV;
    case 4: return v.envU;
    case 5: return v.envV;
    case 6: return v.shade;
    default: return v.depth;
    }
}
