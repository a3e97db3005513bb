#include "raster/draw_polygon.h"

#include "raster/edge_walkers.h"
#include "raster/fixed_point.h"
#include "raster/render_mode.h"
#include "raster/shade_table.h"

namespace {

// True when everything the selected filler reads and writes is installed.
bool fillerCanRun()
{
    const RenderSelection& s = renderSelection;
    if (!s.filler || !rasterState.pixels)
        return false;
    if (s.depth && !rasterState.depthBuffer)
        return false;
    if ((s.textures & READS_TEXTURE1) && !rasterState.texture1)
        return false;
    if ((s.textures & READS_TEXTURE2) && !rasterState.texture2)
        return false;
    if ((s.textures & READS_TEXTURE3) && !rasterState.texture3)
        return false;
    return true;
}

}  // namespace

void drawPolygon(int cornerCount, const PolygonVertex* corners, uint32_t colour)
{
    if (cornerCount < 3 || !corners || !fillerCanRun())
        return;

    // Bounds in 1/256 pixel, then in pixels and rows.
    int minX = truncToInt(corners[0].x);
    int maxX = minX;
    int minY = truncToInt(corners[0].y);
    int maxY = minY;
    for (int i = 1; i < cornerCount; ++i) {
        const PolygonVertex& v = corners[i];
        if (v.x > float(maxX))
            maxX = truncToInt(v.x);
        else if (v.x < float(minX))
            minX = truncToInt(v.x);
        if (v.y > float(maxY))
            maxY = truncToInt(v.y);
        else if (v.y < float(minY))
            minY = truncToInt(v.y);
    }
    minX >>= 8;
    maxX >>= 8;
    minY >>= 8;
    maxY >>= 8;

    // Clip to the target; maxY and maxX are exclusive.
    const int width = rasterState.width;
    const int height = rasterState.height;
    if (!clipToTarget(minY, maxY, height) || !clipToTarget(minX, maxX, width))
        return;

    // Every row minY .. maxY - 1 gets a left and a right entry below: the
    // walkers and the bounds convert y with the same truncation, so for a
    // convex polygon the edges running down cover exactly the rows from the
    // top corner's row to the bottom corner's row, one after the other
    // (each edge ends at the row where the next begins), and the edges
    // running up cover the same rows; both clip to the same 0 .. height.
    // Only depths <= 0 (which near-plane clipping rules out) leave rows
    // unwritten. The fillers read nothing but these rows, and the gradient
    // row midY only when the polygon has a row at all.
    polygonBounds.minX = minX;
    polygonBounds.maxX = maxX;
    polygonBounds.minY = minY;
    polygonBounds.maxY = maxY;
    polygonBounds.midY = (minY + maxY) >> 1;

    const int mode = rasterState.mode;
    if (mode & (MODE_FLAT | MODE_GOURAUD)) {
        polygonColour = colour;
        if ((mode & MODE_FLAT) && !(mode & MODE_MULTIPLY)) {
            const int32_t shade = truncToInt(corners[0].shade);  // 8.8
            if (rasterState.bitsPerPixel == 8)
                polygonColour += uint32_t(shade >> 8);  // palette offset
            else
                polygonColour = shadeWord(polygonColour, shadeRow(uint32_t(shade)));
        }
    }

    // The hand-off stays in globals: the edge tables (edge_tables.h), 40 KB
    // the walkers write and the fillers read, are static in any case, and
    // the bounds and colour lie beside them, so that a filler finds all of
    // its polygon in one place and stays a plain void() in the mode table.
    const EdgeWalker walk = renderSelection.walker;
    for (int i = 0; i + 1 < cornerCount; ++i)
        walk(corners[i], corners[i + 1]);
    walk(corners[cornerCount - 1], corners[0]);

    renderSelection.filler();
}
