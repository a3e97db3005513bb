/*
 * Binds the show's built-in pictures to the general effects: each wrapper passes its target and
 * time on to the overload of the same name, adding the fixed pictures that effect needs.
 */
#include "fx/builtin_effects.h"

#include "embedded_assets.h"
#include "fx/bands.h"
#include "fx/panorama.h"
#include "fx/sprites.h"
#include "fx/zoom.h"

void drawPanorama(uint32_t* target, int t)
{
    drawPanorama(target, t, PanoramaFront, PanoramaBack);
}

void drawTextureZoom(uint32_t* target, int t, double exponent)
{
    // Built once; the zoom picks among these three by index as its cycle turns.
    static const unsigned char* const textures[ZOOM_TEXTURE_COUNT] = {ZoomTexture1, ZoomTexture2,
                                                                      ZoomTexture3};
    drawTextureZoom(target, t, exponent, textures);
}

void drawBands(uint32_t* target, int t, const uint32_t* background)
{
    drawBands(target, t, background, BandTextureUp, BandTextureDown);
}

void drawSpriteSwarm(uint32_t* target, int t)
{
    drawSpriteSwarm(target, t, SpritePicture);
}
