#pragma once
// The procedural effects drawn with the show's built-in pictures: the forms the
// timeline calls. Each passes its pictures to the general form of the effect.

#include <cstdint>

// PanoramaFront over PanoramaBack.
void drawPanorama(uint32_t* target, int t);

// ZoomTexture1, ZoomTexture2, ZoomTexture3 in turn.
void drawTextureZoom(uint32_t* target, int t, double exponent);

// BandTextureUp and BandTextureDown over the given background.
void drawBands(uint32_t* target, int t, const uint32_t* background);

// SpritePicture (halved in brightness at start-up).
void drawSpriteSwarm(uint32_t* target, int t);
