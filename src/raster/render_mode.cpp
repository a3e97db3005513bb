/*
 * Turns a render mode word into a filler and an edge walker for the current pixel depth, and
 * records the choice in renderSelection. setRenderMode runs the selection only when the word
 * changes. setRasterSize runs it again when a new pixel depth switches between the 8-bit and
 * 32-bit filler families. A word with no filler at that depth falls back to the flat filler, and
 * the result is 1.
 */
#include "raster/render_mode.h"

#include "raster/edge_walkers.h"
#include "raster/fillers.h"

RenderSelection renderSelection;

namespace {

struct ModeEntry {
    int word;
    PolygonFiller filler32;  // null: not listed for 32-bit targets
    PolygonFiller filler8;   // null: not listed for 8-bit targets
};

// Words are matched whole, not bit by bit, so a combination that is not listed, such as 0x0C2, has
// no filler; a null entry means the word is not offered at that depth.
const ModeEntry MODE_TABLE[] = {
    {0x001, fillFlat32, fillFlat8},
    {0x002, fillGouraud32, fillGouraud8},
    {0x004, fillTexture32, fillTexture8},
    {0x008, fillTexture32, fillTexture8},
    {0x006, fillTextureShaded32, fillTextureShaded8},
    {0x00C, fillTwoTextures32, fillTwoTextures8},
    {0x010, fillBump32, fillBump8},
    {0x041, fillFlatZ32, fillFlatZ8},
    {0x0C1, fillFlatZ32, fillFlatZ8},
    {0x042, fillGouraudZ32, fillGouraudZ8},
    {0x044, fillTextureZ32, fillTextureZ8},
    {0x048, fillTextureZ32, fillTextureZ8},
    {0x04C, fillTwoTexturesZ32, fillTwoTexturesZ8},
    {0x050, fillBumpZ32, fillBumpZ8},
    {0x060, fillScreenMapZ32, nullptr},
    {0x0E0, fillScreenMapZ32, nullptr},
    {0x0C4, fillTexturePerspZ32, fillTexturePerspZ8},
    {0x0C8, fillTexturePerspZ32, fillTexturePerspZ8},
    {0x0C6, fillTextureShadedPerspZ32, fillTextureShadedPerspZ8},
    {0x0CC, fillTwoTexturesPerspZ32, fillTwoTexturesPerspZ8},
    {0x0D0, fillBumpPerspZ32, fillBumpPerspZ8},
    {0x204, fillTextureMultiply32, nullptr},
    {0x208, fillTextureMultiply32, nullptr},
    {0x20C, nullptr, fillTwoTexturesKeyed8},
    {0x241, fillFlatMultiplyZ32, nullptr},
    {0x2C1, fillFlatMultiplyZ32, nullptr},
    {0x2C4, fillTextureMultiplyPerspZ32, nullptr},
    {0x2C8, fillTextureMultiplyPerspZ32, nullptr},
};

// Bump takes priority and reads all three slots even though it sets neither texture bit; for
// example 0x00C reads slots 1 and 2, and 0x0C8 reads only slot 1.
int texturesRead(int word)
{
    if (word & MODE_BUMP)
        return READS_TEXTURE1 | READS_TEXTURE2 | READS_TEXTURE3;
    if ((word & (MODE_TEXTURE | MODE_ENVMAP)) == (MODE_TEXTURE | MODE_ENVMAP))
        return READS_TEXTURE1 | READS_TEXTURE2;
    // A single coordinate pair (either one) and the screen map read slot 1.
    if (word & (MODE_TEXTURE | MODE_ENVMAP | MODE_SCREENMAP))
        return READS_TEXTURE1;
    return 0;
}

void select(int mode)
{
    bool eightBit = rasterState.bitsPerPixel <= 8;
    PolygonFiller filler = listedFiller(mode, eightBit);
    int word = mode;
    int result = 0;
    // The fallback replaces the word with MODE_FLAT, so the attributes, walker and depth flag
    // chosen below describe flat drawing, not the requested mode.
    if (!filler) {
        filler = eightBit ? fillFlat8 : fillFlat32;
        word = MODE_FLAT;
        result = 1;
    }

    int attributes = 0;
    // Only bits 0 to 8 are looked up, so MODE_MULTIPLY (bit 9) adds no attributes.
    for (int bit = 0; bit <= 8; ++bit)
        if (word & (1 << bit))
            attributes |= ATTRIBUTE_MASKS[bit];
    activeAttributes.count = 0;
    // Scanning bits 0 to 7 in order gives the increasing attribute numbers that ActiveAttributes
    // promises.
    for (int k = 0; k < 8; ++k)
        if (attributes & (1 << k))
            activeAttributes.list[activeAttributes.count++] = k;

    RenderSelection& s = renderSelection;
    s.filler = filler;
    s.walker = (word & MODE_PERSPECTIVE) ? walkEdgePerspective : walkEdgeLinear;
    s.word = word;
    s.result = result;
    s.depth = (word & MODE_ZBUFFER) != 0;
    // When depth testing, one attribute is left out of the integer word count.
    s.integerWords = activeAttributes.count - (s.depth ? 1 : 0);
    s.textures = texturesRead(word);
    s.eightBit = eightBit;
}

}  // namespace

PolygonFiller listedFiller(int mode, bool eightBit)
{
    for (const ModeEntry& e : MODE_TABLE)
        if (e.word == mode)
            return eightBit ? e.filler8 : e.filler32;
    return nullptr;
}

int setRenderMode(int mode)
{
    // Consecutive polygons of one material cost one comparison. An unlisted
    // word keeps answering 1, so none of its polygons is drawn.
    if (mode == rasterState.mode)
        return renderSelection.result;
    // The word is stored before selection, so a failing word is remembered as well.
    rasterState.mode = mode;
    select(mode);
    return renderSelection.result;
}

int setRasterSize(int width, int height, int bitsPerPixel)
{
    // A refused size returns 1 and changes nothing.
    if (bitsPerPixel < 8 || width <= 0 || height <= 0 || width > RASTER_MAX_WIDTH || height > RASTER_MAX_HEIGHT)
        return 1;
    // Only crossing the 8-bit line matters: going from 16 to 32 bits keeps the 32-bit family,
    // while going from 8 to 16 bits switches family.
    const bool familyChanges = (bitsPerPixel > 8) != (rasterState.bitsPerPixel > 8);
    rasterState.width = width;
    rasterState.height = height;
    rasterState.bitsPerPixel = bitsPerPixel;
    // A filler of the other family would write pixels of the wrong size.
    // Before the first selection nothing is selected and nothing is drawn.
    if (familyChanges && renderSelection.filler)
        select(rasterState.mode);
    return 0;
}
