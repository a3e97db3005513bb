#pragma once
// Textures: 256 x 256 texels of 8, 16 or 32 bits, made from IFF or JPEG
// pictures (a disk file or an embedded asset), read by the polygon fillers
// with a mask and no bounds checks.
//
// A texture is one heap block: alignment slack, the header, the texels and,
// for 8-bit textures, a 768-byte palette. It is referred to by the address of
// its first texel (a Texture*); the header lies immediately before that
// address and the texels start on a 1024-byte boundary.
//
// Texel at column x, row y: index y * 256 + x (mask x and y with 255 to wrap).
//   8 bits:  one byte, an index into the texture's palette
//   16 bits: 5-6-5 colour, red in bits 11..15, green 5..10, blue 0..4
//   32 bits: 0x00RRGGBB

#include <cstdint>

constexpr int TEXTURE_SIZE = 256;                // texels per row and rows
constexpr int TEXTURE_TEXELS = 65536;            // TEXTURE_SIZE * TEXTURE_SIZE
constexpr int TEXTURE_PALETTE_BYTES = 768;       // 256 entries of R, G, B
constexpr int TEXTURE_NAME_BYTES = 13;           // 12 characters and a zero
constexpr int TEXTURE_ALIGNMENT = 1024;          // texels start on this boundary
constexpr int TEXTURE_HEADER_ROOM = 2048;        // header room and alignment slack

struct TextureHeader {
    void* block;                     // start of the heap block, given back on free
    int bits;                        // 8, 16 or 32 bits per texel
    int width;                       // always 256
    int height;                      // always 256
    char name[TEXTURE_NAME_BYTES];   // file name; all zeros for embedded pictures
};

// Opaque: a Texture* is the address of the first texel.
struct Texture;

// Palette entry k is (k, k, k).
extern const uint8_t GREY_PALETTE[TEXTURE_PALETTE_BYTES];

inline TextureHeader* textureHeader(Texture* texture)
{
    return reinterpret_cast<TextureHeader*>(reinterpret_cast<unsigned char*>(texture) - sizeof(TextureHeader));
}
inline const TextureHeader* textureHeader(const Texture* texture)
{
    return reinterpret_cast<const TextureHeader*>(reinterpret_cast<const unsigned char*>(texture) -
                                                  sizeof(TextureHeader));
}
inline uint8_t* textureTexels8(Texture* texture) { return reinterpret_cast<uint8_t*>(texture); }
inline const uint8_t* textureTexels8(const Texture* texture) { return reinterpret_cast<const uint8_t*>(texture); }
inline uint16_t* textureTexels16(Texture* texture) { return reinterpret_cast<uint16_t*>(texture); }
inline const uint16_t* textureTexels16(const Texture* texture) { return reinterpret_cast<const uint16_t*>(texture); }
inline uint32_t* textureTexels32(Texture* texture) { return reinterpret_cast<uint32_t*>(texture); }
inline const uint32_t* textureTexels32(const Texture* texture) { return reinterpret_cast<const uint32_t*>(texture); }
// The 768 bytes right after the first 65536 texel bytes: the palette of an
// 8-bit texture (inside the texel area for 16- and 32-bit textures).
inline uint8_t* texturePalette(Texture* texture) { return textureTexels8(texture) + TEXTURE_TEXELS; }
inline const uint8_t* texturePalette(const Texture* texture) { return textureTexels8(texture) + TEXTURE_TEXELS; }

// A new 256 x 256 texture of bits (8, 16 or 32) per texel with an all-zero
// name; texels not initialised. nullptr when memory runs out or bits is not
// 8, 16 or 32.
Texture* allocTexture(int bits);

// Gives the texture's block back; nothing for nullptr.
void freeTexture(Texture* texture);

// Classifies the source (a path with the file asset source current, an
// embedded asset's address with the memory one) by its first two bytes:
// 0 IFF picture, 1 JPEG picture, 2..6 other known kinds, 7 anything else or
// a source that cannot be opened.
int pictureType(const void* source);

// A texture of bits (8, 16 or 32) made from the IFF or JPEG picture at
// source (path or embedded address, as for pictureType), resampled to
// 256 x 256 by nearest neighbour. A file texture carries its file name (at
// most 12 characters). nullptr, with nothing left allocated, on any failure.
Texture* loadTexture(const void* source, int bits);

// loadTexture of an embedded picture: selects the memory asset source, loads,
// and selects the file asset source again.
Texture* loadEmbeddedTexture(const void* address, int bits);

// Turns count palette indexes into 16-bit (5-6-5) or 32-bit (0x00RRGGBB)
// texels using palette (256 x R, G, B). destination may be the indexes
// themselves: the texels are written from the last to the first. Any other
// bits does nothing.
void expandPalette(const uint8_t* indexes, const uint8_t* palette, void* destination, int count, int bits);
