// The 35 fillers, each one walker (linear or perspective), the values it
// carries with their edge words, and one pixel operation. Edge words: w0 is
// x; the words after it are listed in the order the values take.

#include "raster/fillers.h"

#include <cstring>

#include "raster/pixel_ops.h"
#include "raster/span_walkers.h"

using Pixel32 = uint32_t;
using Pixel8 = uint8_t;

// Where a pixel loop lands in the 64-byte lines of code decides its speed on
// some processors: on the AMD EPYC the project is measured on, the same loop
// instructions ran up to a quarter slower at one place than at another
// (docs/performance.md). This file is built with every function starting a
// line and every loop starting a half line, so each filler's loop lands where
// its own code puts it, in every program that links it. HALF_LINE_LATER starts
// a filler half a line later, which moves its loop to the other half of its
// line: the fillers marked with it were measured faster that way. The 32 bytes
// of padding lie before the entry point and are never executed.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define HALF_LINE_LATER __attribute__((patchable_function_entry(32, 32)))
#else
#define HALF_LINE_LATER
#endif

// --- 32-bit targets ----------------------------------------------------------

void fillFlat32()
{
    fillLinear<Pixel32>(FlatPixel<Pixel32>{}, NoDepth{});
}

HALF_LINE_LATER void fillGouraud32()
{
    fillLinear<Pixel32>(GouraudPixel<Pixel32>{}, NoDepth{}, Shade88{1});
}

// 0x008 reads pair 2, which the edge tables hold in the same words.
void fillTexture32()
{
    fillLinear<Pixel32>(TexturePixel<Pixel32>{}, NoDepth{}, Coordinate88{1}, Coordinate88{2});
}

void fillTextureShaded32()
{
    fillLinear<Pixel32>(TextureShadedPixel<Pixel32>{}, NoDepth{}, Coordinate88{1}, Coordinate88{2}, Shade88{3});
}

void fillTextureMultiply32()
{
    fillLinear<Pixel32>(TextureMultiplyPixel{}, NoDepth{}, Coordinate88{1}, Coordinate88{2});
}

void fillTwoTextures32()
{
    fillLinear<Pixel32>(TwoTexturesPixel<Pixel32, PackedPair2>{}, NoDepth{}, PackedCoordinates88{1, 3},
                        PackedCoordinates88{2, 4});
}

void fillBump32()
{
    fillLinear<Pixel32>(BumpPixel<Pixel32, PackedPair2>{linearBumpOffsets(1, 2)}, NoDepth{},
                        PackedCoordinates88{1, 3}, PackedCoordinates88{2, 4});
}

void fillFlatZ32()
{
    fillLinear<Pixel32>(FlatPixel<Pixel32>{}, DepthExact{1});
}

void fillFlatMultiplyZ32()
{
    fillLinear<Pixel32>(FlatMultiplyPixel{}, DepthExact{1});
}

HALF_LINE_LATER void fillGouraudZ32()
{
    fillLinear<Pixel32>(GouraudPixel<Pixel32>{}, DepthCount{2}, Shade88{1});
}

void fillTextureZ32()
{
    fillLinear<Pixel32>(TexturePixel<Pixel32, At816>{}, DepthCount{3}, Coordinate816Moved{1},
                        Coordinate816Moved{2});
}

void fillTwoTexturesZ32()
{
    fillLinear<Pixel32>(TwoTexturesPixel<Pixel32, PackedPair2>{}, DepthCount{5}, PackedCoordinates88{1, 3},
                        PackedCoordinates88{2, 4});
}

void fillBumpZ32()
{
    fillLinear<Pixel32>(BumpPixel<Pixel32, PackedPair2>{linearBumpOffsets(1, 2)}, DepthCount{5},
                        PackedCoordinates88{1, 3}, PackedCoordinates88{2, 4});
}

// texture1 is a picture of the target's size and layout.
void fillScreenMapZ32()
{
    fillLinear<Pixel32>(ScreenMapPixel{}, DepthExact{1});
}

// The first segment's start values are divided by the moved 256/depth.
void fillTexturePerspZ32()
{
    fillPerspective<Pixel32, true, Divided, Divided>(TexturePixel<Pixel32>{});
}

HALF_LINE_LATER void fillTextureShadedPerspZ32()
{
    fillPerspective<Pixel32, false, Divided, Divided, DividedShade>(TextureShadedPixel<Pixel32>{});
}

void fillTextureMultiplyPerspZ32()
{
    fillPerspective<Pixel32, false, Divided, Divided>(TextureMultiplyPixel{});
}

void fillTwoTexturesPerspZ32()
{
    fillPerspective<Pixel32, false, Divided, Divided, Divided, Divided>(TwoTexturesPixel<Pixel32, SeparatePair2>{});
}

HALF_LINE_LATER void fillBumpPerspZ32()
{
    fillPerspective<Pixel32, false, Divided, Divided, Divided, Divided>(
        BumpPixel<Pixel32, SeparatePair2>{perspectiveBumpOffsets(1, 2, 5)});
}

// --- 8-bit targets -----------------------------------------------------------

// One block fill per span.
void fillFlat8()
{
    const int colour = int(polygonColour & 255u);
    Pixel8* const pixels = static_cast<Pixel8*>(rasterState.pixels);
    const int width = rasterState.width;
    forEachSpan([&](int r, const EdgeRow&, const EdgeRow&, const Span& span) {
        std::memset(pixels + r * width + span.x, colour, size_t(span.count));
    });
}

// The shade carries the colour as its integer part.
void fillGouraud8()
{
    fillLinear<Pixel8>(GouraudPixel<Pixel8>{}, NoDepth{}, Shade816{1, polygonColour << 16});
}

void fillTexture8()
{
    fillLinear<Pixel8>(TexturePixel<Pixel8>{}, NoDepth{}, Coordinate88{1}, Coordinate88{2});
}

HALF_LINE_LATER void fillTextureShaded8()
{
    fillLinear<Pixel8>(TextureShadedPixel<Pixel8, At816, 16>{}, NoDepth{}, Coordinate816{1}, Coordinate816{2},
                       Shade816{3});
}

void fillTwoTextures8()
{
    fillLinear<Pixel8>(TwoTexturesPixel<Pixel8, PackedPair2>{}, NoDepth{}, PackedCoordinates88{1, 3},
                       PackedCoordinates88{2, 4});
}

void fillTwoTexturesKeyed8()
{
    fillLinear<Pixel8>(TwoTexturesPixel<Pixel8, PackedPair2, true>{}, NoDepth{}, PackedCoordinates88{1, 3},
                       PackedCoordinates88{2, 4});
}

void fillBump8()
{
    fillLinear<Pixel8>(BumpPixel<Pixel8, PackedPair2>{linearBumpOffsets(1, 2)}, NoDepth{},
                       PackedCoordinates88{1, 3}, PackedCoordinates88{2, 4});
}

void fillFlatZ8()
{
    fillLinear<Pixel8>(FlatPixel<Pixel8>{}, DepthExact{1});
}

void fillGouraudZ8()
{
    fillLinear<Pixel8>(GouraudPixel<Pixel8>{}, DepthCount{2}, Shade816{1, polygonColour << 16});
}

HALF_LINE_LATER void fillTextureZ8()
{
    fillLinear<Pixel8>(TexturePixel<Pixel8, At816>{}, DepthCount{3}, Coordinate816{1}, Coordinate816{2});
}

HALF_LINE_LATER void fillTwoTexturesZ8()
{
    fillLinear<Pixel8>(TwoTexturesPixel<Pixel8, PackedPair2>{}, DepthCount{5}, PackedCoordinates88{1, 3},
                       PackedCoordinates88{2, 4});
}

void fillBumpZ8()
{
    fillLinear<Pixel8>(BumpPixel<Pixel8, PackedPair2>{linearBumpOffsets(1, 2)}, DepthCount{5},
                       PackedCoordinates88{1, 3}, PackedCoordinates88{2, 4});
}

void fillTexturePerspZ8()
{
    fillPerspective<Pixel8, false, Divided, Divided>(TexturePixel<Pixel8>{});
}

// The texel plus the shade's integer part (8.8).
HALF_LINE_LATER void fillTextureShadedPerspZ8()
{
    fillPerspective<Pixel8, false, Divided, Divided, DividedShade>(TextureShadedPixel<Pixel8, At88, 8>{});
}

void fillTwoTexturesPerspZ8()
{
    fillPerspective<Pixel8, false, Divided, Divided, Divided, Divided>(TwoTexturesPixel<Pixel8, SeparatePair2>{});
}

void fillBumpPerspZ8()
{
    fillPerspective<Pixel8, false, Divided, Divided, Divided, Divided>(
        BumpPixel<Pixel8, SeparatePair2>{perspectiveBumpOffsets(1, 2, 5)});
}
