#pragma once
// Every picture the show carries, each drawn from nothing but code.

#include <cstdint>
#include <string>

#include "canvas.h"

// The transparent colour of the panorama's front layer and the band textures:
// the first pixel of each holds it.
constexpr uint32_t TRANSPARENT_KEY = 0xFF00FF;

Canvas drawIntroPicture(bool ceremonyStarted);  // A: before, B: the lights are on
Canvas drawOverlayPicture();
Canvas drawBeachBackground(bool sunset);        // A: day, B: sunset
Canvas drawFinalPicture();
Canvas drawSpritePicture();
Canvas drawPanoramaBack();
Canvas drawPanoramaFront();
Canvas drawZoomTexture(int which);  // 1..3
Canvas drawBandTexture(bool up);
// The program's icon, size x size, with coverage in `alpha`; drawn at these
// sizes for the desktop's icon theme.
Canvas drawIcon(int size);
constexpr int ICON_SIZES[] = {32, 48, 64, 128, 256};

// Bytes B, G, R, T of the font sheet as an RGBA image (alpha = T, 255 around
// the letters), drawn to the built-in glyph table from the given font file.
bool drawFontSheet(const std::string& fontPath, Bytes8& sheet);
