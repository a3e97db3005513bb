#pragma once
// The rasteriser's interface for the 3D engine: state and target, mode
// selection, polygon drawing, the depth sort and the tables built at start-up.

#include "raster/draw_polygon.h"
#include "raster/radix_sort.h"
#include "raster/raster_state.h"
#include "raster/render_mode.h"
#include "raster/shade_table.h"
#include "raster/sqrt_table.h"
