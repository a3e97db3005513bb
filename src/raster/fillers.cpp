// The 35 fillers, each one walker (linear or perspective), the values it
// carries, each from its edge word (the filler's EdgeWords, fillers.h), and
// one pixel operation.

#include "raster/fillers.h"

#include <cstring>

#include "raster/pixel_ops.h"
#include "raster/span_walkers.h"

using Pixel32 = uint32_t;
using Pixel8 = uint8_t;

// This file is built with every function starting a 64-byte line of code and
// every loop a half line (src/CMakeLists.txt says why). HALF_LINE_LATER starts
// a filler half a line later, which moves its loop to the other half of its
// line: the fillers marked with it were measured faster that way
// (docs/performance.md). The 32 bytes of padding lie before the entry point
// and are never executed.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define HALF_LINE_LATER __attribute__((patchable_function_entry(32, 32)))
#else
#define HALF_LINE_LATER
#endif

// --- 32-bit targets ----------------------------------------------------------

void fillFlat32()
{
    // The flat fillers (this one, FlatZ32, FlatMultiplyZ32, ScreenMapZ32 and FlatZ8) pass no
    // carried values, only a pixel operation and a depth rule.
    fillLinear<Pixel32>(FlatPixel<Pixel32>{}, NoDepth{});
}

HALF_LINE_LATER void fillGouraud32()
{
    // W is constexpr, so the edge-word indexes are fixed at compile time and cost nothing per
    // call.
    constexpr EdgeWords W = edgeWordsOf(fillGouraud32);
    // 32-bit Gouraud carries an 8.8 Shade88; the 8-bit Gouraud fillers instead carry Shade816
    // seeded with the colour.
    fillLinear<Pixel32>(GouraudPixel<Pixel32>{}, NoDepth{}, Shade88{W.shade});
}

// 0x008 reads pair 2, which the edge tables hold in the same words.
void fillTexture32()
{
    constexpr EdgeWords W = edgeWordsOf(fillTexture32);
    // Coordinate88 pairs with TexturePixel's default addressing; the fillers that carry 8.16
    // coordinates name At816 explicitly.
    fillLinear<Pixel32>(TexturePixel<Pixel32>{}, NoDepth{}, Coordinate88{W.u}, Coordinate88{W.v});
}

void fillTextureShaded32()
{
    constexpr EdgeWords W = edgeWordsOf(fillTextureShaded32);
    fillLinear<Pixel32>(TextureShadedPixel<Pixel32>{}, NoDepth{}, Coordinate88{W.u}, Coordinate88{W.v},
                        Shade88{W.shade});
}

void fillTextureMultiply32()
{
    constexpr EdgeWords W = edgeWordsOf(fillTextureMultiply32);
    // TextureMultiplyPixel, FlatMultiplyPixel and ScreenMapPixel take no pixel-type argument and
    // appear only among the 32-bit fillers.
    fillLinear<Pixel32>(TextureMultiplyPixel{}, NoDepth{}, Coordinate88{W.u}, Coordinate88{W.v});
}

void fillTwoTextures32()
{
    constexpr EdgeWords W = edgeWordsOf(fillTwoTextures32);
    // Each PackedCoordinates88 holds one axis of both pairs, u with envU and v with envV; the
    // perspective two-texture and bump fillers carry the four as separate Divided values with
    // SeparatePair2.
    fillLinear<Pixel32>(TwoTexturesPixel<Pixel32, PackedPair2>{}, NoDepth{}, PackedCoordinates88{W.u, W.envU},
                        PackedCoordinates88{W.v, W.envV});
}

void fillBump32()
{
    constexpr EdgeWords W = edgeWordsOf(fillBump32);
    // linearBumpOffsets runs once, while the pixel operation is built, so one offset vector serves
    // the whole polygon.
    fillLinear<Pixel32>(BumpPixel<Pixel32, PackedPair2>{linearBumpOffsets(W.u, W.v)}, NoDepth{},
                        PackedCoordinates88{W.u, W.envU}, PackedCoordinates88{W.v, W.envV});
}

void fillFlatZ32()
{
    constexpr EdgeWords W = edgeWordsOf(fillFlatZ32);
    // DepthExact serves the flat fillers, FlatMultiplyZ32 and ScreenMapZ32; every other
    // depth-tested linear filler uses DepthCount.
    fillLinear<Pixel32>(FlatPixel<Pixel32>{}, DepthExact{W.depth});
}

void fillFlatMultiplyZ32()
{
    constexpr EdgeWords W = edgeWordsOf(fillFlatMultiplyZ32);
    fillLinear<Pixel32>(FlatMultiplyPixel{}, DepthExact{W.depth});
}

HALF_LINE_LATER void fillGouraudZ32()
{
    constexpr EdgeWords W = edgeWordsOf(fillGouraudZ32);
    fillLinear<Pixel32>(GouraudPixel<Pixel32>{}, DepthCount{W.depth}, Shade88{W.shade});
}

void fillTextureZ32()
{
    constexpr EdgeWords W = edgeWordsOf(fillTextureZ32);
    // Coordinate816Moved is used here, whereas fillTextureZ8 passes plain Coordinate816 to the
    // same At816 addressing.
    fillLinear<Pixel32>(TexturePixel<Pixel32, At816>{}, DepthCount{W.depth}, Coordinate816Moved{W.u},
                        Coordinate816Moved{W.v});
}

void fillTwoTexturesZ32()
{
    constexpr EdgeWords W = edgeWordsOf(fillTwoTexturesZ32);
    fillLinear<Pixel32>(TwoTexturesPixel<Pixel32, PackedPair2>{}, DepthCount{W.depth},
                        PackedCoordinates88{W.u, W.envU}, PackedCoordinates88{W.v, W.envV});
}

void fillBumpZ32()
{
    constexpr EdgeWords W = edgeWordsOf(fillBumpZ32);
    fillLinear<Pixel32>(BumpPixel<Pixel32, PackedPair2>{linearBumpOffsets(W.u, W.v)}, DepthCount{W.depth},
                        PackedCoordinates88{W.u, W.envU}, PackedCoordinates88{W.v, W.envV});
}

// texture1 is a picture of the target's size and layout.
void fillScreenMapZ32()
{
    constexpr EdgeWords W = edgeWordsOf(fillScreenMapZ32);
    // No coordinates are passed; only depth steps along the span.
    fillLinear<Pixel32>(ScreenMapPixel{}, DepthExact{W.depth});
}

void fillTexturePerspZ32()
{
    constexpr EdgeWords W = edgeWordsOf(fillTexturePerspZ32);
    // The only perspective filler with StartRule::Moved; all the others use StartRule::Boundary.
    fillPerspective<Pixel32, StartRule::Moved>(TexturePixel<Pixel32>{}, W.depth, Divided{W.u}, Divided{W.v});
}

HALF_LINE_LATER void fillTextureShadedPerspZ32()
{
    constexpr EdgeWords W = edgeWordsOf(fillTextureShadedPerspZ32);
    // fillPerspective takes W.depth as a bare index with no depth-rule object, and every call here
    // passes one.
    fillPerspective<Pixel32, StartRule::Boundary>(TextureShadedPixel<Pixel32>{},
                                                  W.depth, Divided{W.u}, Divided{W.v}, DividedShade{W.shade});
}

void fillTextureMultiplyPerspZ32()
{
    constexpr EdgeWords W = edgeWordsOf(fillTextureMultiplyPerspZ32);
    fillPerspective<Pixel32, StartRule::Boundary>(TextureMultiplyPixel{}, W.depth, Divided{W.u}, Divided{W.v});
}

void fillTwoTexturesPerspZ32()
{
    constexpr EdgeWords W = edgeWordsOf(fillTwoTexturesPerspZ32);
    fillPerspective<Pixel32, StartRule::Boundary>(
        TwoTexturesPixel<Pixel32, SeparatePair2>{},
        W.depth, Divided{W.u}, Divided{W.v}, Divided{W.envU}, Divided{W.envV});
}

HALF_LINE_LATER void fillBumpPerspZ32()
{
    constexpr EdgeWords W = edgeWordsOf(fillBumpPerspZ32);
    // perspectiveBumpOffsets reads the middle scan line's u, v and 256/depth words once per call;
    // a zero-width middle line gives 0.
    fillPerspective<Pixel32, StartRule::Boundary>(
        BumpPixel<Pixel32, SeparatePair2>{perspectiveBumpOffsets(W.u, W.v, W.depth)},
        W.depth, Divided{W.u}, Divided{W.v}, Divided{W.envU}, Divided{W.envV});
}

// --- 8-bit targets -----------------------------------------------------------

// One block fill per span.
void fillFlat8()
{
    // Only the colour's low byte is used; memset stores it as one byte.
    const int colour = int(polygonColour & 255u);
    Pixel8* const pixels = static_cast<Pixel8*>(rasterState.pixels);
    const int width = rasterState.width;
    // forEachSpan takes the place of a walker here: the edge rows are ignored and each span
    // becomes one memset.
    forEachSpan([&](int r, const EdgeRow&, const EdgeRow&, const Span& span) {
        // Rows lie width bytes apart in an 8-bit target; span.count bytes are set from column
        // span.x.
        std::memset(pixels + r * width + span.x, colour, size_t(span.count));
    });
}

// The shade carries the colour as its integer part.
void fillGouraud8()
{
    constexpr EdgeWords W = edgeWordsOf(fillGouraud8);
    // polygonColour << 16 makes the colour the integer part of an 8.16 value, e.g. 5 becomes
    // 0x00050000, that is 5.0.
    fillLinear<Pixel8>(GouraudPixel<Pixel8>{}, NoDepth{}, Shade816{W.shade, polygonColour << 16});
}

void fillTexture8()
{
    constexpr EdgeWords W = edgeWordsOf(fillTexture8);
    fillLinear<Pixel8>(TexturePixel<Pixel8>{}, NoDepth{}, Coordinate88{W.u}, Coordinate88{W.v});
}

HALF_LINE_LATER void fillTextureShaded8()
{
    constexpr EdgeWords W = edgeWordsOf(fillTextureShaded8);
    // The linear 8-bit shaded filler pairs 8.16 coordinates and shade with At816 and 16.
    fillLinear<Pixel8>(TextureShadedPixel<Pixel8, At816, 16>{}, NoDepth{}, Coordinate816{W.u}, Coordinate816{W.v},
                       Shade816{W.shade});
}

void fillTwoTextures8()
{
    constexpr EdgeWords W = edgeWordsOf(fillTwoTextures8);
    fillLinear<Pixel8>(TwoTexturesPixel<Pixel8, PackedPair2>{}, NoDepth{}, PackedCoordinates88{W.u, W.envU},
                       PackedCoordinates88{W.v, W.envV});
}

void fillTwoTexturesKeyed8()
{
    constexpr EdgeWords W = edgeWordsOf(fillTwoTexturesKeyed8);
    // Identical to fillTwoTextures8 except for the third template argument, true.
    fillLinear<Pixel8>(TwoTexturesPixel<Pixel8, PackedPair2, true>{}, NoDepth{}, PackedCoordinates88{W.u, W.envU},
                       PackedCoordinates88{W.v, W.envV});
}

void fillBump8()
{
    constexpr EdgeWords W = edgeWordsOf(fillBump8);
    fillLinear<Pixel8>(BumpPixel<Pixel8, PackedPair2>{linearBumpOffsets(W.u, W.v)}, NoDepth{},
                       PackedCoordinates88{W.u, W.envU}, PackedCoordinates88{W.v, W.envV});
}

void fillFlatZ8()
{
    constexpr EdgeWords W = edgeWordsOf(fillFlatZ8);
    // Same pixel operation and depth rule as fillFlatZ32, only on bytes.
    fillLinear<Pixel8>(FlatPixel<Pixel8>{}, DepthExact{W.depth});
}

void fillGouraudZ8()
{
    constexpr EdgeWords W = edgeWordsOf(fillGouraudZ8);
    // As fillGouraud8, with count-stepped depth added.
    fillLinear<Pixel8>(GouraudPixel<Pixel8>{}, DepthCount{W.depth}, Shade816{W.shade, polygonColour << 16});
}

HALF_LINE_LATER void fillTextureZ8()
{
    constexpr EdgeWords W = edgeWordsOf(fillTextureZ8);
    // Plain Coordinate816 with At816, unlike the moved coordinates of fillTextureZ32.
    fillLinear<Pixel8>(TexturePixel<Pixel8, At816>{}, DepthCount{W.depth}, Coordinate816{W.u}, Coordinate816{W.v});
}

HALF_LINE_LATER void fillTwoTexturesZ8()
{
    constexpr EdgeWords W = edgeWordsOf(fillTwoTexturesZ8);
    fillLinear<Pixel8>(TwoTexturesPixel<Pixel8, PackedPair2>{}, DepthCount{W.depth},
                       PackedCoordinates88{W.u, W.envU}, PackedCoordinates88{W.v, W.envV});
}

void fillBumpZ8()
{
    constexpr EdgeWords W = edgeWordsOf(fillBumpZ8);
    fillLinear<Pixel8>(BumpPixel<Pixel8, PackedPair2>{linearBumpOffsets(W.u, W.v)}, DepthCount{W.depth},
                       PackedCoordinates88{W.u, W.envU}, PackedCoordinates88{W.v, W.envV});
}

void fillTexturePerspZ8()
{
    constexpr EdgeWords W = edgeWordsOf(fillTexturePerspZ8);
    // Boundary start, like every perspective filler except fillTexturePerspZ32.
    fillPerspective<Pixel8, StartRule::Boundary>(TexturePixel<Pixel8>{}, W.depth, Divided{W.u}, Divided{W.v});
}

// The texel plus the shade's integer part (8.8).
HALF_LINE_LATER void fillTextureShadedPerspZ8()
{
    constexpr EdgeWords W = edgeWordsOf(fillTextureShadedPerspZ8);
    // Here the divided values go with At88 and 8, where the linear fillTextureShaded8 uses At816
    // and 16.
    fillPerspective<Pixel8, StartRule::Boundary>(TextureShadedPixel<Pixel8, At88, 8>{},
                                                 W.depth, Divided{W.u}, Divided{W.v}, DividedShade{W.shade});
}

void fillTwoTexturesPerspZ8()
{
    constexpr EdgeWords W = edgeWordsOf(fillTwoTexturesPerspZ8);
    // As the 32-bit version: four separate Divided coordinates with SeparatePair2.
    fillPerspective<Pixel8, StartRule::Boundary>(TwoTexturesPixel<Pixel8, SeparatePair2>{},
                                                 W.depth, Divided{W.u}, Divided{W.v}, Divided{W.envU}, Divided{W.envV});
}

void fillBumpPerspZ8()
{
    constexpr EdgeWords W = edgeWordsOf(fillBumpPerspZ8);
    // Offsets are measured as in fillBumpPerspZ32, once per call.
    fillPerspective<Pixel8, StartRule::Boundary>(
        BumpPixel<Pixel8, SeparatePair2>{perspectiveBumpOffsets(W.u, W.v, W.depth)},
        W.depth, Divided{W.u}, Divided{W.v}, Divided{W.envU}, Divided{W.envV});
}
