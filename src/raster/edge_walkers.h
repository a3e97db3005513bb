#pragma once
// Edge walkers: write one polygon edge into an edge table (edge_tables.h).
// An edge running down the screen goes to rightEdges, one running up to
// leftEdges; with clockwise corners that puts each scan line's left and
// right boundary where the fillers expect them.

#include "raster/raster_state.h"

// Attributes interpolated linearly in screen space, integers in 8.16.
void walkEdgeLinear(const PolygonVertex& a, const PolygonVertex& b);

// Attributes divided by depth, interpolated with 256/depth as floats.
void walkEdgePerspective(const PolygonVertex& a, const PolygonVertex& b);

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
