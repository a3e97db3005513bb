#pragma once
// The polygon fillers: each turns the edge tables of the polygon just walked
// into pixels, scan line by scan line from the bottom row up, each span from
// right to left. One filler per mode and pixel depth (render_mode.cpp).

#include "raster/edge_words.h"

// 32-bit targets (0x00RRGGBB words).
void fillFlat32();                   // 0x001
void fillGouraud32();                // 0x002
void fillTexture32();                // 0x004, 0x008
void fillTextureShaded32();          // 0x006
void fillTextureMultiply32();        // 0x204, 0x208
void fillTwoTextures32();            // 0x00C
void fillBump32();                   // 0x010
void fillFlatZ32();                  // 0x041, 0x0C1
void fillFlatMultiplyZ32();          // 0x241, 0x2C1
void fillGouraudZ32();               // 0x042
void fillTextureZ32();               // 0x044, 0x048
void fillTwoTexturesZ32();           // 0x04C
void fillBumpZ32();                  // 0x050
void fillScreenMapZ32();             // 0x060, 0x0E0
void fillTexturePerspZ32();          // 0x0C4, 0x0C8
void fillTextureShadedPerspZ32();    // 0x0C6
void fillTextureMultiplyPerspZ32();  // 0x2C4, 0x2C8
void fillTwoTexturesPerspZ32();      // 0x0CC
void fillBumpPerspZ32();             // 0x0D0

// 8-bit targets (palette indexes; sums wrap modulo 256).
void fillFlat8();                    // 0x001
void fillGouraud8();                 // 0x002
void fillTexture8();                 // 0x004, 0x008
void fillTextureShaded8();           // 0x006
void fillTwoTextures8();             // 0x00C
void fillTwoTexturesKeyed8();        // 0x20C
void fillBump8();                    // 0x010
void fillFlatZ8();                   // 0x041, 0x0C1
void fillGouraudZ8();                // 0x042
void fillTextureZ8();                // 0x044, 0x048
void fillTwoTexturesZ8();            // 0x04C
void fillBumpZ8();                   // 0x050
void fillTexturePerspZ8();           // 0x0C4, 0x0C8
void fillTextureShadedPerspZ8();     // 0x0C6
void fillTwoTexturesPerspZ8();       // 0x0CC
void fillBumpPerspZ8();              // 0x0D0

// The edge words each filler reads (edge_words.h).
struct FillerEdgeWords {
    void (*filler)();
    EdgeWords words;
};

inline constexpr FillerEdgeWords FILLER_EDGE_WORDS[] = {
    {fillFlat32,                  FLAT_WORDS},
    {fillGouraud32,               GOURAUD_WORDS},
    {fillTexture32,               TEXTURE_WORDS},
    {fillTextureShaded32,         TEXTURE_SHADED_WORDS},
    {fillTextureMultiply32,       TEXTURE_WORDS},
    {fillTwoTextures32,           TWO_PAIRS_WORDS},
    {fillBump32,                  TWO_PAIRS_WORDS},
    {fillFlatZ32,                 FLAT_Z_WORDS},
    {fillFlatMultiplyZ32,         FLAT_Z_WORDS},
    {fillGouraudZ32,              GOURAUD_Z_WORDS},
    {fillTextureZ32,              TEXTURE_Z_WORDS},
    {fillTwoTexturesZ32,          TWO_PAIRS_Z_WORDS},
    {fillBumpZ32,                 TWO_PAIRS_Z_WORDS},
    {fillScreenMapZ32,            FLAT_Z_WORDS},
    {fillTexturePerspZ32,         TEXTURE_Z_WORDS},
    {fillTextureShadedPerspZ32,   TEXTURE_SHADED_Z_WORDS},
    {fillTextureMultiplyPerspZ32, TEXTURE_Z_WORDS},
    {fillTwoTexturesPerspZ32,     TWO_PAIRS_Z_WORDS},
    {fillBumpPerspZ32,            TWO_PAIRS_Z_WORDS},
    {fillFlat8,                   FLAT_WORDS},
    {fillGouraud8,                GOURAUD_WORDS},
    {fillTexture8,                TEXTURE_WORDS},
    {fillTextureShaded8,          TEXTURE_SHADED_WORDS},
    {fillTwoTextures8,            TWO_PAIRS_WORDS},
    {fillTwoTexturesKeyed8,       TWO_PAIRS_WORDS},
    {fillBump8,                   TWO_PAIRS_WORDS},
    {fillFlatZ8,                  FLAT_Z_WORDS},
    {fillGouraudZ8,               GOURAUD_Z_WORDS},
    {fillTextureZ8,               TEXTURE_Z_WORDS},
    {fillTwoTexturesZ8,           TWO_PAIRS_Z_WORDS},
    {fillBumpZ8,                  TWO_PAIRS_Z_WORDS},
    {fillTexturePerspZ8,          TEXTURE_Z_WORDS},
    {fillTextureShadedPerspZ8,    TEXTURE_SHADED_Z_WORDS},
    {fillTwoTexturesPerspZ8,      TWO_PAIRS_Z_WORDS},
    {fillBumpPerspZ8,             TWO_PAIRS_Z_WORDS},
};

// Not a constant expression: a filler missing from FILLER_EDGE_WORDS does
// not compile.
inline EdgeWords fillerWithoutEdgeWords()
{
    return {};
}

// A filler's entry of FILLER_EDGE_WORDS, at compile time.
constexpr EdgeWords edgeWordsOf(void (*filler)())
{
    for (const FillerEdgeWords& entry : FILLER_EDGE_WORDS)
        if (entry.filler == filler)
            return entry.words;
    return fillerWithoutEdgeWords();
}
