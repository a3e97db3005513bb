#include "raster/raster_state.h"

#include <cstring>

#include "raster/render_mode.h"

RasterState rasterState;
PolygonBounds polygonBounds;
ActiveAttributes activeAttributes;
uint32_t polygonColour = 0;

int setRasterSize(int width, int height, int bitsPerPixel)
{
    if (bitsPerPixel < 8 || width <= 0 || height <= 0 || width > RASTER_MAX_WIDTH || height > RASTER_MAX_HEIGHT)
        return 1;
    bool familyChanges = (bitsPerPixel > 8) != (rasterState.bitsPerPixel > 8);
    rasterState.width = width;
    rasterState.height = height;
    rasterState.bitsPerPixel = bitsPerPixel;
    // A filler of the other family would write pixels of the wrong size.
    if (familyChanges)
        reselectRenderMode();
    return 0;
}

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
    if (rasterState.depthBuffer)
        std::memset(rasterState.depthBuffer, 0,
                    sizeof(float) * size_t(rasterState.width) * size_t(rasterState.height));
}
