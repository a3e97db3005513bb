#pragma once
// The endless rotating zoom: over every 256 ticks one texture is magnified while
// the next one, sampled 256 times finer, grows to the same scale and takes over,
// through three textures in turn. Textures are 256 x 256 pixels of bytes B, G, R, 0.

#include <cstdint>

constexpr int ZOOM_TEXTURE_SIZE = 256;
constexpr int ZOOM_TEXTURE_COUNT = 3;

// The output size (held to at most 320 x 240). Starts as 320 x 240.
void setZoomSize(int width, int height);

// Draws the zoom at time t (ticks) into the target, rows `width` pixels apart.
// `exponent` shapes how the magnification runs over the 256 ticks (the show uses 5).
void drawTextureZoom(uint32_t* target, int t, double exponent,
                     const unsigned char* const textures[ZOOM_TEXTURE_COUNT]);
