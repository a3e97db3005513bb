/*
 * Defines the rasteriser's global state and the setters for the target, depth buffer and texture
 * slots; none of these setters touches the render selection.
 */
#include "raster/raster_state.h"

#include <cstring>

RasterState rasterState;
PolygonBounds polygonBounds;
ActiveAttributes activeAttributes;
uint32_t polygonColour = 0;

int setRasterTarget(void* pixels, float* depthBuffer)
{
    if (!pixels)
        return 1;
    rasterState.pixels = pixels;
    rasterState.depthBuffer = depthBuffer;
    return 0;
}

Texture* setRasterTexture(Texture* texture, int slot)
{
    switch (slot) {
    case 1: rasterState.texture1 = texture; break;
    case 2: rasterState.texture2 = texture; break;
    case 3: rasterState.texture3 = texture; break;
    default: break;
    }
    return texture;
}

float* getDepthBuffer()
{
    return rasterState.depthBuffer;
}

void clearDepthBuffer()
{
    // The byte count comes from the current width and height, so the depth buffer must hold at
    // least that many floats.
    if (rasterState.depthBuffer)
        std::memset(rasterState.depthBuffer, 0,
                    sizeof(float) * size_t(rasterState.width) * size_t(rasterState.height));
}
