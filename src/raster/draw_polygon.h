#pragma once
// Polygon set-up: bounds and clipping, the flat colour, the edge walks and
// the call of the selected filler.

#include <cstdint>

#include "raster/raster_state.h"

// Draws the convex polygon of cornerCount corners (clockwise on the screen;
// counter-clockwise ones draw nothing) with the current mode. colour is the
// material's 0x00RRGGBB word (a palette index for 8-bit targets), used by
// MODE_FLAT and MODE_GOURAUD. Fewer than three corners draw nothing, and so
// does a mode whose target, depth buffer or textures are not installed.
void drawPolygon(int cornerCount, const PolygonVertex* corners, uint32_t colour);
