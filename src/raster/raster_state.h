#pragma once
// The rasteriser's state: one target, its size and pixel depth, an optional
// depth buffer, three texture slots and the current render mode. There is one
// rasteriser in the program, so this is plain global state. The size is set
// through setRasterSize (render_mode.h), as it can change the filler family.

#include <cstdint>

struct Texture;  // 256 x 256 texels (raster/texture.h)

// Mode word bits: a material's render flags select a filler (render_mode.h).
constexpr int MODE_FLAT = 0x001;         // one colour for the whole polygon
constexpr int MODE_GOURAUD = 0x002;      // colour times an interpolated shade
constexpr int MODE_TEXTURE = 0x004;      // texture 1 at coordinate pair 1
constexpr int MODE_ENVMAP = 0x008;       // a texture at coordinate pair 2
constexpr int MODE_BUMP = 0x010;         // base times environment displaced by a height map
constexpr int MODE_SCREENMAP = 0x020;    // pixels copied from a target-sized picture
constexpr int MODE_ZBUFFER = 0x040;      // depth-tested against the depth buffer
constexpr int MODE_PERSPECTIVE = 0x080;  // perspective-correct interpolation
constexpr int MODE_TWOSIDED = 0x100;     // handled by the caller, never passed in
constexpr int MODE_MULTIPLY = 0x200;     // 32-bit: multiplied into the target; 8-bit: texel 0 is a hole

constexpr int RASTER_MAX_WIDTH = 640;
constexpr int RASTER_MAX_HEIGHT = 480;

// One projected corner. The attribute number of a field is its index.
struct PolygonVertex {
    float x;      // 0: screen column in 1/256 pixel
    float y;      // 1: screen row in 1/256 pixel (selects scan lines, never interpolated)
    float texU;   // 2: coordinate pair 1, 1/256 texel (a texture row spans 65536)
    float texV;   // 3
    float envU;   // 4: coordinate pair 2 (environment), same unit
    float envV;   // 5
    float shade;  // 6: intensity 0..65535, high byte selects a ShadeTable row
    float depth;  // 7: distance in front of the viewer, > 0
};
static_assert(sizeof(PolygonVertex) == 8 * sizeof(float));

constexpr int ATTRIBUTE_X = 0;
constexpr int ATTRIBUTE_Y = 1;
constexpr int ATTRIBUTE_SHADE = 6;
constexpr int ATTRIBUTE_DEPTH = 7;

struct RasterState {
    void* pixels = nullptr;          // width x height words (0x00RRGGBB) or bytes (8 bits)
    Texture* texture1 = nullptr;
    Texture* texture2 = nullptr;
    Texture* texture3 = nullptr;     // height map (8-bit)
    float* depthBuffer = nullptr;    // 256/depth of the nearest surface, 0.0 = empty
    int width = 320;                 // row stride of pixels and depthBuffer
    int height = 200;
    int bitsPerPixel = 8;            // 8: palette fillers, above 8: 32-bit fillers
    int mode = 0;                    // mode word of the current selection
};

// The current polygon's clipped bounds; rows minY .. maxY - 1 are drawn.
struct PolygonBounds {
    int minX = 0;
    int maxX = 0;
    int minY = 0;
    int maxY = 0;
    int midY = 0;  // the row the constant-gradient fillers measure on
};

// The vertex attributes the current mode interpolates, in increasing order.
struct ActiveAttributes {
    int count = 0;
    int list[8] = {};
};

// Cuts the range lo .. hi - 1 (lo <= hi) to the target's 0 .. size - 1;
// false when nothing of it is left.
inline bool clipToTarget(int& lo, int& hi, int size)
{
    if (lo < 0) {
        if (hi <= 0)
            return false;
        lo = 0;
    }
    if (hi > size) {
        if (lo > size - 1)
            return false;
        hi = size;
    }
    return true;
}

extern RasterState rasterState;
extern PolygonBounds polygonBounds;
extern ActiveAttributes activeAttributes;
extern uint32_t polygonColour;

// 1 and no change when pixels is null; otherwise stores both (a null depth
// buffer means drawing without depth test) and returns 0.
int setRasterTarget(void* pixels, float* depthBuffer);

// Slot 1, 2 or 3 takes the texture; other slots do nothing. Returns texture.
Texture* setRasterTexture(Texture* texture, int slot);

float* getDepthBuffer();

// Sets width x height depth values to 0.0 (nothing drawn yet).
void clearDepthBuffer();
