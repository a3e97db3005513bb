#pragma once
// Render mode selection: a mode word picks a filler of the target's family,
// an edge walker and the list of vertex attributes the edges carry.

#include <cstdint>

#include "raster/raster_state.h"

using PolygonFiller = void (*)();
using EdgeWalker = void (*)(const PolygonVertex& a, const PolygonVertex& b);

// Vertex attributes each mode bit 0..8 needs (bit k of an entry = attribute k).
constexpr uint8_t ATTRIBUTE_MASKS[9] = {0x01, 0x41, 0x0D, 0x31, 0x3D, 0x01, 0x80, 0x80, 0x00};

// Texture slots a filler reads (drawPolygon draws nothing while one is empty).
constexpr int READS_TEXTURE1 = 1;
constexpr int READS_TEXTURE2 = 2;
constexpr int READS_TEXTURE3 = 4;

// What the current mode word resolved to.
struct RenderSelection {
    PolygonFiller filler = nullptr;  // none until the first listed word
    EdgeWalker walker = nullptr;
    int word = 0;             // the word the filler works with (MODE_FLAT after a fallback)
    int result = 0;           // setRenderMode's answer for the current word
    int integerWords = 0;     // edge words the linear walker writes as integers
    bool depth = false;       // the filler tests and writes the depth buffer
    int textures = 0;         // READS_TEXTURE* of the filler
    bool eightBit = false;    // family the filler belongs to
};

extern RenderSelection renderSelection;

// The filler a word selects in a family, or null when the family does not
// list the word.
PolygonFiller listedFiller(int mode, bool eightBit);

// Selects the filler and edge walker for mode and rebuilds the active
// attributes. 0 when the word is listed (or is the current word and was
// listed), 1 when it is not: the flat filler is then selected and the caller
// skips the polygon.
int setRenderMode(int mode);

// 1 and no change when bitsPerPixel < 8, width or height <= 0, width > 640
// or height > 480; otherwise stores the three values and returns 0.
// Moving between the 8-bit and 32-bit families reselects the current mode's
// filler for the new family.
int setRasterSize(int width, int height, int bitsPerPixel);
