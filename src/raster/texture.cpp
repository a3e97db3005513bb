// Texture blocks, palettes and picture classification.

#include "raster/texture.h"

#include <cstdlib>
#include <cstring>

#include "assets/asset_source.h"
#include "raster/texel_format.h"

// Each grey palette entry is one level repeated as its R, G and B bytes.
#define GREY3(k) (k), (k), (k)
#define GREY16(b)                                                                                            \
    GREY3(b + 0), GREY3(b + 1), GREY3(b + 2), GREY3(b + 3), GREY3(b + 4), GREY3(b + 5), GREY3(b + 6),         \
        GREY3(b + 7), GREY3(b + 8), GREY3(b + 9), GREY3(b + 10), GREY3(b + 11), GREY3(b + 12), GREY3(b + 13), \
        GREY3(b + 14), GREY3(b + 15)
// Sixteen GREY16 blocks of sixteen entries, three bytes each, fill all 768 bytes in order 0 to
// 255.
const uint8_t GREY_PALETTE[TEXTURE_PALETTE_BYTES] = {
    GREY16(0),   GREY16(16),  GREY16(32),  GREY16(48),  GREY16(64),  GREY16(80),  GREY16(96),  GREY16(112),
    GREY16(128), GREY16(144), GREY16(160), GREY16(176), GREY16(192), GREY16(208), GREY16(224), GREY16(240),
};
#undef GREY16
#undef GREY3

Texture* allocTexture(int bits)
{
    if (bits != 8 && bits != 16 && bits != 32)
        return nullptr;
    // Bytes per texel times 65536, plus the header room, plus the palette for 8 bits: a 16-bit
    // texture takes 2 * 65536 + 2048 = 133120 bytes.
    const size_t size = static_cast<size_t>((bits + 7) / 8) * TEXTURE_TEXELS + TEXTURE_HEADER_ROOM +
                        (bits == 8 ? TEXTURE_PALETTE_BYTES : 0);
    auto* block = static_cast<unsigned char*>(std::malloc(size));
    if (block == nullptr)
        return nullptr;
    // First texel: the block's start rounded down to the alignment, plus the
    // header room; at least 1024 bytes lie before it for the header.
    const uintptr_t start = reinterpret_cast<uintptr_t>(block);
    // Rounding down loses at most 1023 bytes and adding 2048 gains 2048, so the first texel lies
    // 1025 to 2048 bytes into the block: the header fits before it, and the texels and palette
    // still end inside the block.
    const uintptr_t first = (start & ~static_cast<uintptr_t>(TEXTURE_ALIGNMENT - 1)) + TEXTURE_HEADER_ROOM;
    auto* texture = reinterpret_cast<Texture*>(block + (first - start));
    TextureHeader* header = textureHeader(texture);
    // The raw malloc address is kept because freeTexture must free it, not the texel address.
    header->block = block;
    header->bits = bits;
    header->width = TEXTURE_SIZE;
    header->height = TEXTURE_SIZE;
    std::memset(header->name, 0, sizeof header->name);
    return texture;
}

void freeTexture(Texture* texture)
{
    if (texture != nullptr)
        std::free(textureHeader(texture)->block);
}

int pictureType(const void* source)
{
    AssetHandle handle = openAsset(source, "rb");
    if (handle == nullptr)
        return 7;
    uint16_t value = 0;
    readValues(&value, 2, 1, handle);
    closeAsset(handle);
    switch (value) {
    case 0x4F46: return 0;  // "FO" of an IFF form
    case 0xD8FF: return 1;  // JPEG start of image
    case 0x3A4D: return 2;
    case 0x4D4D: return 3;
    case 0x3DAA: return 4;
    case 0x3DFF: return 5;
    case 0x3DC2: return 6;
    default: return 7;
    }
}

void expandPalette(const uint8_t* indexes, const uint8_t* palette, void* destination, int count, int bits)
{
    if (bits != 16 && bits != 32)
        return;
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) {
        // Three palette bytes become one 0x00RRGGBB word, which is turned into 5-6-5 for 16-bit
        // output.
        const uint32_t q = (uint32_t(palette[3 * i]) << 16) + (uint32_t(palette[3 * i + 1]) << 8) + palette[3 * i + 2];
        colours[i] = bits == 16 ? rgb565(q) : q;
    }
    // Backward, so that wider texels overwrite indexes (and the palette) only
    // after they have been read.
    if (bits == 32) {
        auto* out = static_cast<uint32_t*>(destination);
        // For 32 bits, out[i] covers bytes 4i to 4i + 3, so it overwrites only indexes from i
        // upward, and those above i have already been read.
        for (int i = count - 1; i >= 0; --i)
            out[i] = colours[indexes[i]];
    } else {
        auto* out = static_cast<uint16_t*>(destination);
        for (int i = count - 1; i >= 0; --i)
            out[i] = static_cast<uint16_t>(colours[indexes[i]]);
    }
}
