#pragma once
// The rasteriser's whole interface in one include: state and target, mode
// selection, polygon drawing, the depth sort and the tables built at start-up.
// The raster tests and benchmarks take it; the 3D engine (scene3d) includes
// the parts it uses one by one.

#include "raster/draw_polygon.h"
#include "raster/radix_sort.h"
#include "raster/raster_state.h"
#include "raster/render_mode.h"
#include "raster/shade_table.h"
#include "raster/sqrt_table.h"
