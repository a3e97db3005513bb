#pragma once
// Clipping a polygon against the near plane (view z = NEAR_Z): each run of
// corners behind the plane is replaced by two corners on it.

#include "raster/raster_state.h"

// Corner attributes a material puts on its polygons.
constexpr int USES_SHADE = 1;
constexpr int USES_TEXTURE = 2;
constexpr int USES_ENVIRONMENT = 4;
constexpr int USES_DEPTH = 8;

// One polygon corner before clipping: its view position and its record.
struct ClipCorner {
    float x, y, z;
    PolygonVertex vertex;
};

// Copies the corners in front of the plane (z <= NEAR_Z) and replaces each
// run of corners behind it by A, on the edge from the front corner before the
// run to the run's first corner, and B, on the edge from the run's last
// corner to the front corner after it; the attributes in uses are
// interpolated, the positions projected with the current projection globals.
// out needs room for 2 x n corners. Returns the corner count, which may
// exceed 4 (such a polygon is not drawn).
int clipNearPlane(const ClipCorner* corners, int n, int uses, PolygonVertex* out);
